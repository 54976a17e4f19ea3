// The script host: starts the embedded interpreter when the simulation manager is built and ends
// it when the manager goes. At start it routes the interpreter's memory to the engine heap,
// registers the engine's built-in script modules, starts an isolated interpreter (no site
// import, environment ignored, no signal handlers, optimisation level 2, fixed hash seed, the
// standard library as the only search path), releases the interpreter to the interpreter lock
// and keeps a copy of the loaded modules. At the end it puts those modules back, collects, and
// ends the interpreter. One host exists at a time; its construction and destruction take the
// interpreter lock themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

// The interpreter's object type, declared as the interpreter declares it.
struct _object;

namespace Qelvane {
class TPythonGenerationHelper;
}

namespace Qelvane::Python {

class TScriptInterpreter {
public:
  // The interpreter's search path: the standard library's folder and its folder of compiled
  // extension modules (the interpreter cannot start without the standard library).
  struct TSettings {
    std::string StandardLibrary;
    std::string ExtensionModules;
  };
  // The search path of the interpreter the build found.
  static TSettings DefaultSettings();

  // Starts the interpreter; throws EException when it cannot start (the text says why).
  explicit TScriptInterpreter(const TSettings &settings = DefaultSettings());
  // Restores the module snapshot, collects, ends the interpreter.
  ~TScriptInterpreter();
  TScriptInterpreter(const TScriptInterpreter &) = delete;
  TScriptInterpreter &operator=(const TScriptInterpreter &) = delete;

  // True while a host runs the interpreter.
  static bool IsRunning();
  // True when a module snapshot was taken at start.
  bool HasModuleSnapshot() const { return ModuleSnapshot != nullptr; }
  // Puts sys.modules back as it was after start (emptied, then filled from the snapshot); the
  // end of the host does it. Lock held.
  void RestoreModuleSnapshot();

private:
  std::unique_ptr<TPythonGenerationHelper> GenerationHelper;
  // A copy of "sys.modules" as it was after start (a strong reference), or null.
  _object *ModuleSnapshot = nullptr;
};

} // namespace Qelvane::Python
