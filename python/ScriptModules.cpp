#include "python/ScriptModules.h"

#include "core/runtime/Exception.h"
#include "python/ManagerModule.h"
#include "python/ScriptVector.h"
#include "python/Signal.h"

#include <map>
#include <string>
#include <string_view>

namespace Qelvane::Python {

namespace {

// Ordered by name, bytewise: the order of their initialisation.
std::map<std::string, TScriptModuleInit> &BindingModules() {
  static std::map<std::string, TScriptModuleInit> modules;
  return modules;
}

PyObject *ManagerModuleInit() {
  return InitialiseManagerModule();
}

void AppendBuiltin(const char *name, TScriptModuleInit init) {
  if (PyImport_AppendInittab(name, init) != 0) {
    throw EException("The script modules cannot be registered");
  }
}

// The interpreter has a built-in "_signal" of its own (the operating system's signals, behind the
// standard module "signal"); the game's scripts and their saved states name the engine's signal
// module "_signal". The engine's takes the entry: the operating system's signal handlers then
// stay out of reach of scripts, as the host starts the interpreter without them. The table is
// the interpreter's own copy once a module was appended, so changing an entry is safe.
void TakeOverBuiltin(const char *name, TScriptModuleInit init) {
  for (_inittab *entry = PyImport_Inittab; entry->name != nullptr; ++entry) {
    if (std::string_view(entry->name) == name) {
      entry->initfunc = init;
      return;
    }
  }
  AppendBuiltin(name, init);
}

// Imports the module by name; false with the error printed.
bool ImportModule(const char *name) {
  PyObject *module = PyImport_ImportModule(name);
  if (module == nullptr) {
    PyErr_PrintEx(0);
    return false;
  }
  Py_DECREF(module);
  return true;
}

} // namespace

void RegisterBindingModule(const char *name, TScriptModuleInit init) {
  BindingModules().emplace(name, init);
}

void RegisterBuiltinScriptModules() {
  AppendBuiltin(kManagerModuleName, &ManagerModuleInit);
  TakeOverBuiltin(kSignalModuleName, &InitialiseSignalModule);
  // The table keeps the name pointers: the map's keys live for the process.
  for (const auto &[name, init] : BindingModules()) {
    AppendBuiltin(name.c_str(), init);
  }
}

bool InitialiseScriptModules() {
  if (!RegisterScriptVectorInBuiltins()) {
    PyErr_PrintEx(0);
    return false;
  }
  if (!ImportModule(kManagerModuleName) || !ImportModule(kSignalModuleName)) {
    return false;
  }
  for (const auto &entry : BindingModules()) {
    if (!ImportModule(entry.first.c_str())) {
      return false;
    }
  }
  return true;
}

} // namespace Qelvane::Python
