// The engine's script modules. The built-in ones ("_manager", "_signal") and every binding module
// registered before the host starts enter the interpreter's table of built-in modules; they are
// initialised by import. InitialiseScriptModules, called with the lock held the first time a map
// is launched, readies them all: the "vector" type in the built-in namespace, "_manager" (with
// its exception hook and streams), "_signal", then the binding modules in byte order of their
// names.
#pragma once

#include "python/PythonApi.h"

namespace Qelvane::Python {

// A module's initialiser as the interpreter calls it.
using TScriptModuleInit = PyObject *(*)();

// Registers a binding module; it reaches the interpreter at the next start. A name registered
// twice keeps its first initialiser.
void RegisterBindingModule(const char *name, TScriptModuleInit init);

// The host's step before start: puts the built-in and binding modules in the interpreter's table.
void RegisterBuiltinScriptModules();

// Readies the script modules (see above); false at the first failure, the error printed.
bool InitialiseScriptModules();

} // namespace Qelvane::Python
