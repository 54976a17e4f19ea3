#include "python/ClusterAddPythonPath.h"

#include "core/runtime/Exception.h"
#include "python/InterpreterLock.h"
#include "python/PythonApi.h"
#include "python/ScriptInterpreter.h"
#include "python/VirtualFileSystemImporter.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TClusterAddPythonPath, 0, &TClusterAddPythonPath::RegisterProperties)

void TClusterAddPythonPath::RegisterProperties(RTTI::TMetaClass *metaClass) {
  ClusterDetail::RegisterField(metaClass, "DirectoryList", &TClusterAddPythonPath::DirectoryList);
}

TClusterAddPythonPath::TClusterAddPythonPath() = default;

TClusterAddPythonPath::~TClusterAddPythonPath() {
  if (Importer != nullptr) {
    Python::TScopedInterpreterLock lock;
    if (Python::TScriptInterpreter::IsRunning()) {
      Py_CLEAR(Importer);
    }
  }
}

void TClusterAddPythonPath::DoRun() {
  TClusterInitialisationJustOneTime::DoRun();
  Python::TScopedInterpreterLock lock;
  if (!Python::TScriptInterpreter::IsRunning()) {
    throw EException("TClusterAddPythonPath: the script interpreter is not running");
  }
  Importer = Python::CreateVirtualFileSystemImporter(DirectoryList.data(), DirectoryList.size());
  if (Importer != nullptr && !Python::InsertIntoMetaPath(Importer)) {
    Py_CLEAR(Importer);
  }
  if (PyErr_Occurred() != nullptr) {
    PyErr_PrintEx(0);
  }
}

void TClusterAddPythonPath::DoCleanUp() {
  {
    Python::TScopedInterpreterLock lock;
    if (!Python::TScriptInterpreter::IsRunning()) {
      Importer = nullptr;
    } else {
      if (Importer != nullptr) {
        PyObject *unloaded = PyObject_CallMethod(Importer, "unload_everything", nullptr);
        if (unloaded == nullptr) {
          PyErr_PrintEx(0);
        }
        Py_XDECREF(unloaded);
        PyObject *metaPath = PySys_GetObject("meta_path");
        PyObject *removed =
            metaPath != nullptr ? PyObject_CallMethod(metaPath, "remove", "O", Importer) : nullptr;
        if (removed == nullptr) {
          if (PyErr_Occurred() == nullptr) {
            PyErr_SetString(PyExc_RuntimeError, "sys.meta_path is missing");
          }
          PyErr_PrintEx(0);
        }
        Py_XDECREF(removed);
        Py_CLEAR(Importer);
      }
      PyGC_Collect();
    }
  }
  TClusterInitialisationJustOneTime::DoCleanUp();
}

} // namespace Qelvane
