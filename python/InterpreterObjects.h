// Interpreter objects that this area keeps in process-wide slots (its types, the "_manager"
// module, the importer's spec class, tables of types): each belongs to one interpreter run. The
// host clears every registered slot before the interpreter ends, so that a later run builds them
// anew instead of using objects of a finished interpreter.
#pragma once

#include "python/PythonApi.h"

namespace Qelvane::Python {

// Registers a slot holding a strong reference (or null) to clear at the end of the run; a slot
// registered twice is cleared once.
void RegisterInterpreterSlot(PyObject **slot);

// Registers a function that forgets interpreter objects kept elsewhere (tables of types); it
// runs at the end of every run. A function registered twice runs once.
void RegisterInterpreterCleanup(void (*cleanup)());

// Runs the registered clean-ups, then drops the reference of every registered slot and nulls
// it; called by the host with the lock held, before the interpreter ends.
void ClearInterpreterSlots();

// Creates a heap type from its spec, once per run: the slot keeps it (null with the interpreter's
// error set when creation fails). The module name before the last '.' of the spec's name becomes
// the type's "__module__"; without one, `module` is used.
PyTypeObject *GetOrCreateType(PyObject **slot, PyType_Spec &spec, const char *module);

} // namespace Qelvane::Python
