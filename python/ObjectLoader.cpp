#include "python/ObjectLoader.h"

#include "python/InterpreterObjects.h"
#include "python/VirtualFileSystemImporter.h"

namespace Qelvane::Python {

namespace {

// A set of the registered classes and functions, per run.
PyObject *g_LoadableObjects = nullptr;

bool AddLoadable(PyObject *object) {
  if (g_LoadableObjects == nullptr) {
    g_LoadableObjects = PySet_New(nullptr);
    if (g_LoadableObjects == nullptr) {
      return false;
    }
    RegisterInterpreterSlot(&g_LoadableObjects);
  }
  return PySet_Add(g_LoadableObjects, object) == 0;
}

bool IsRegistered(PyObject *object) {
  return g_LoadableObjects != nullptr && PySet_Contains(g_LoadableObjects, object) == 1;
}

// True when the class's module was loaded by a compiled-script importer.
bool IsDefinedByGameScripts(PyObject *type) {
  PyObject *moduleName = PyObject_GetAttrString(type, "__module__");
  PyObject *module = moduleName != nullptr ? PyImport_GetModule(moduleName) : nullptr;
  PyObject *loader = module != nullptr ? PyObject_GetAttrString(module, "__loader__") : nullptr;
  const bool defined = loader != nullptr && IsVirtualFileSystemImporter(loader);
  Py_XDECREF(loader);
  Py_XDECREF(module);
  Py_XDECREF(moduleName);
  PyErr_Clear();
  return defined;
}

PyObject *Refuse(PyObject *object) {
  RaiseCarrying(PyExc_ValueError, object);
  return nullptr;
}

} // namespace

void RegisterLoadableClass(PyTypeObject *type) {
  if (!AddLoadable(reinterpret_cast<PyObject *>(type))) {
    PyErr_Clear();
  }
}

void RegisterLoaderFunction(PyObject *function) {
  if (!AddLoadable(function)) {
    PyErr_Clear();
  }
}

PyObject *ObjectLoader(PyObject *type, PyObject *arguments) {
  if (!PyTuple_Check(arguments)) {
    return Refuse(arguments);
  }
  if (!PyType_Check(type) || (!IsRegistered(type) && !IsDefinedByGameScripts(type))) {
    return Refuse(type);
  }
  return PyObject_Call(type, arguments, nullptr);
}

PyObject *ObjectLoader(PyObject *form) {
  if (form == Py_None) {
    Py_RETURN_NONE;
  }
  if (!PyTuple_Check(form) || PyTuple_GET_SIZE(form) != 2 ||
      !PyTuple_Check(PyTuple_GET_ITEM(form, 1)) || !IsRegistered(PyTuple_GET_ITEM(form, 0))) {
    return Refuse(form);
  }
  return PyObject_Call(PyTuple_GET_ITEM(form, 0), PyTuple_GET_ITEM(form, 1), nullptr);
}

} // namespace Qelvane::Python
