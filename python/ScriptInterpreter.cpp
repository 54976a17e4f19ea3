#include "python/ScriptInterpreter.h"

#include "core/runtime/Exception.h"
#include "python/InterpreterLock.h"
#include "python/InterpreterMemory.h"
#include "python/InterpreterObjects.h"
#include "python/PythonApi.h"
#include "python/PythonGenerationHelper.h"
#include "python/ScriptCalls.h"
#include "python/ScriptModules.h"

#include <string>

namespace Qelvane::Python {

namespace {

// Code compiled at run time drops its assert statements and docstrings, as the compiled scripts
// do (they are compiled at the same level).
constexpr int kOptimisationLevel = 2;
// String hashes, and with them the order of sets and dictionaries of strings, are the same on
// every machine and every run: the simulation scripts run in lockstep.
constexpr unsigned long kHashSeed = 0;

bool g_HostRunning = false;

[[noreturn]] void ThrowStartFailure(const char *what, const char *detail) {
  std::string text = "The script interpreter cannot start: ";
  text += what;
  if (detail != nullptr) {
    text += " (";
    text += detail;
    text += ")";
  }
  throw EException(text.c_str());
}

void AppendSearchPath(PyConfig &config, const std::string &path) {
  wchar_t *wide = Py_DecodeLocale(path.c_str(), nullptr);
  if (wide == nullptr) {
    PyConfig_Clear(&config);
    ThrowStartFailure("undecodable search path", path.c_str());
  }
  const PyStatus status = PyWideStringList_Append(&config.module_search_paths, wide);
  PyMem_RawFree(wide);
  if (PyStatus_Exception(status)) {
    PyConfig_Clear(&config);
    ThrowStartFailure("search path", status.err_msg);
  }
}

void StartInterpreter(const TScriptInterpreter::TSettings &settings) {
  PyPreConfig preconfig;
  PyPreConfig_InitIsolatedConfig(&preconfig);
  PyStatus status = Py_PreInitialize(&preconfig);
  if (PyStatus_Exception(status)) {
    ThrowStartFailure("pre-initialisation", status.err_msg);
  }

  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.site_import = 0;
  config.optimization_level = kOptimisationLevel;
  config.use_environment = 0;
  config.install_signal_handlers = 0;
  config.use_hash_seed = 1;
  config.hash_seed = kHashSeed;
  config.write_bytecode = 0;
  config.user_site_directory = 0;
  config.parse_argv = 0;
  config.pathconfig_warnings = 0;
  config.module_search_paths_set = 1;
  AppendSearchPath(config, settings.StandardLibrary);
  AppendSearchPath(config, settings.ExtensionModules);
  status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    ThrowStartFailure("initialisation", status.err_msg);
  }
}

} // namespace

TScriptInterpreter::TSettings TScriptInterpreter::DefaultSettings() {
  return TSettings{QEL_PYTHON_STDLIB, QEL_PYTHON_EXTENSION_MODULES};
}

bool TScriptInterpreter::IsRunning() {
  TScopedInterpreterLock lock;
  return g_HostRunning;
}

TScriptInterpreter::TScriptInterpreter(const TSettings &settings) {
  TScopedInterpreterLock lock;
  if (g_HostRunning) {
    throw EException("The script interpreter is already running");
  }
  GenerationHelper = std::make_unique<TPythonGenerationHelper>();

  // Once per process, before the interpreter allocates anything: the blocks of every later run
  // come from the same heap.
  static const bool heapInstalled = (InstallInterpreterHeap(GetEngineInterpreterHeap()), true);
  (void)heapInstalled;
  RegisterBuiltinScriptModules();
  StartInterpreter(settings);
  Detail::AdoptStartingThreadState();
  g_HostRunning = true;

  PyObject *modules = PySys_GetObject("modules");
  ModuleSnapshot = modules != nullptr ? PyDict_Copy(modules) : nullptr;
  if (PyErr_Occurred() != nullptr) {
    PyErr_PrintEx(0);
  }
  InstallItemFinishedHook();
}

TScriptInterpreter::~TScriptInterpreter() {
  TScopedInterpreterLock lock;
  RemoveItemFinishedHook();
  RestoreModuleSnapshot();
  Py_CLEAR(ModuleSnapshot);
  PyGC_Collect();
  ClearInterpreterSlots();
  Py_FinalizeEx();
  Detail::ForgetThreadStates();
  g_HostRunning = false;
  GenerationHelper.reset();
}

void TScriptInterpreter::RestoreModuleSnapshot() {
  PyObject *modules = PySys_GetObject("modules");
  if (ModuleSnapshot == nullptr || modules == nullptr) {
    return;
  }
  PyDict_Clear(modules);
  if (PyDict_Update(modules, ModuleSnapshot) < 0) {
    PyErr_PrintEx(0);
  }
}

} // namespace Qelvane::Python
