#include "python/ManagerModule.h"

#include "core/platform/DebugOutput.h"
#include "core/runtime/BuildStamp.h"
#include "core/runtime/MessageBox.h"
#include "python/DebugStreams.h"
#include "python/InterpreterObjects.h"
#include "python/ScriptErrorReport.h"

namespace Qelvane::Python {

namespace {

// Icon and button set of the error box: an error that the user may ignore once or always.
constexpr std::uint32_t kScriptErrorIcon = MBI_Error;
constexpr std::uint32_t kScriptErrorButtons = MBB_IgnoreOnceIgnoreAlwaysQuit;

// The current map as written text: kept as text, so that nothing of the file-name tables
// outlives them at process exit.
std::string &CurrentMapText() {
  static std::string text;
  return text;
}

bool SysIntAbove0(const char *name) {
  PyObject *value = PySys_GetObject(name);
  if (value == nullptr || !PyLong_Check(value)) {
    return false;
  }
  const long number = PyLong_AsLong(value);
  PyErr_Clear();
  return number > 0;
}

bool SetSysLong(const char *name, long value) {
  PyObject *number = PyLong_FromLong(value);
  const bool done = number != nullptr && PySys_SetObject(name, number) == 0;
  Py_XDECREF(number);
  return done;
}

void AskTheUser(const TScriptErrorReport &report) {
  const int answer = MessageBoxPresenter(StringToWideString(TQelString<char>(report.Report)),
                                         StringToWideString(TQelString<char>(kScriptErrorCaption)),
                                         StringToWideString(TQelString<char>(report.Locations)),
                                         kScriptErrorButtons, kScriptErrorIcon);
  if (MessageBoxResultFromAnswer(answer) == MBR_IgnoreAlways) {
    SetSysLong("ignore_always", 1);
    PyErr_Clear();
  }
}

PyObject *ExceptHook(PyObject *, PyObject *args) {
  PyObject *type = nullptr;
  PyObject *value = nullptr;
  PyObject *traceback = nullptr;
  if (!PyArg_ParseTuple(args, "OOO:excepthook", &type, &value, &traceback)) {
    return nullptr;
  }
  return GuardEngineCall<PyObject *>(nullptr, [&]() -> PyObject * {
    TScriptReportContext context;
    context.Revision = GetBuildRevision();
    context.RevisionText = GetBranchName();
    context.CurrentMap = CurrentMapText();
    const TScriptErrorReport report = BuildScriptErrorReport(type, value, traceback, context);
    Platform::WriteDebugOutput(report.Report);
    if (!SysIntAbove0("ignore_always")) {
      AskTheUser(report);
    }
    Py_RETURN_NONE;
  });
}

PyObject *ResetCount(PyObject *, PyObject *) {
  if (!SetSysLong("ignore_always", 0) || !SetSysLong("ignore_count", 0)) {
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyMethodDef g_ManagerFunctions[] = {{"excepthook", AsMethod(&ExceptHook), METH_VARARGS, nullptr},
                                    {"resetcount", AsMethod(&ResetCount), METH_NOARGS, nullptr},
                                    {nullptr, nullptr, 0, nullptr}};

PyModuleDef g_ManagerModuleDef = {PyModuleDef_HEAD_INIT,
                                  kManagerModuleName,
                                  nullptr,
                                  -1,
                                  g_ManagerFunctions,
                                  nullptr,
                                  nullptr,
                                  nullptr,
                                  nullptr};

PyObject *g_ManagerModule = nullptr;

// Installs the hook, the streams and the channels; false at the first failing step.
bool FillManagerModule(PyObject *module) {
  PyObject *hook = PyObject_GetAttrString(module, "excepthook");
  const bool hooked = hook != nullptr && PySys_SetObject("excepthook", hook) == 0;
  Py_XDECREF(hook);
  if (!hooked || !ReplaceStandardStreams()) {
    return false;
  }
  for (int i = 0; i < 5; ++i) {
    PyObject *channel = NewDebugStream(kManagerChannelTags[i]);
    if (channel == nullptr || PyModule_AddObject(module, kManagerChannelNames[i], channel) < 0) {
      Py_XDECREF(channel);
      return false;
    }
  }
  return true;
}

} // namespace

_object *InitialiseManagerModule() {
  if (g_ManagerModule != nullptr) {
    Py_INCREF(g_ManagerModule);
    return g_ManagerModule;
  }
  PyObject *module = PyModule_Create2(&g_ManagerModuleDef, PYTHON_API_VERSION);
  if (module == nullptr) {
    return nullptr;
  }
  if (!FillManagerModule(module)) {
    // The interpreter keeps what was set so far; the module stands as it is.
    PyErr_Clear();
  }
  RegisterInterpreterSlot(&g_ManagerModule);
  g_ManagerModule = module;
  Py_INCREF(module);
  return module;
}

void SetCurrentMapForScriptReports(const TFileName &map) {
  CurrentMapText() = map.IsEmpty() ? std::string() : map.ToString().ToStdString();
}

} // namespace Qelvane::Python
