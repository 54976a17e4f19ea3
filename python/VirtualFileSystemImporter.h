// The compiled-script importer: the interpreter's import hook that finds game scripts by dotted
// name under an ordered list of script roots, opens their compiled files in the generation folder
// through the virtual file system, and runs them as module bodies. It sits in sys.meta_path before
// the standard library's path finder (game scripts win over standard modules of the same name)
// and keeps the script-visible operations find_module, load_module, get_source, get_realpath and
// unload_everything beside the import protocol's find_spec, create_module and exec_module.
// Between a successful lookup and the load it holds the found module's loader. Scripts cannot
// create one; the start-up step that adds script paths does.
#pragma once

#include "core/runtime/FileName.h"
#include "python/PythonApi.h"

#include <vector>

namespace Qelvane::Python {

// A new importer over the roots (a new reference), or null with the error set.
PyObject *CreateVirtualFileSystemImporter(const TFileName *roots, std::size_t count);

// True for an importer of this kind.
bool IsVirtualFileSystemImporter(PyObject *object);

// Puts the importer in sys.meta_path, before the path finder when there is one (else at the
// end); false with the error set.
bool InsertIntoMetaPath(PyObject *importer);

} // namespace Qelvane::Python
