#include "python/SaveableWrapperTypes.h"

#include "ia/data/AbstractSaveable.h"
#include "python/InterpreterObjects.h"

namespace Qelvane::Python {

namespace {

struct TSaveableWrapperEntry {
  TSaveableCast Cast = nullptr;
  PyObject *Type = nullptr;
};

TSaveableWrapperEntry g_SaveableWrappers[kSaveableWrapperClassCount];
TNativeWrapperFactory g_NativeWrapperFactory = nullptr;

void ForgetNativeWrapperFactory() {
  g_NativeWrapperFactory = nullptr;
}

} // namespace

void RegisterSaveableWrapperType(ESaveableWrapperClass which, TSaveableCast cast,
                                 PyTypeObject *type) {
  TSaveableWrapperEntry &entry = g_SaveableWrappers[static_cast<int>(which)];
  RegisterInterpreterSlot(&entry.Type);
  Py_XINCREF(type);
  Py_XSETREF(entry.Type, reinterpret_cast<PyObject *>(type));
  entry.Cast = cast;
}

void SetNativeWrapperFactory(TNativeWrapperFactory factory) {
  RegisterInterpreterCleanup(&ForgetNativeWrapperFactory);
  g_NativeWrapperFactory = factory;
}

PyTypeObject *ResolveSaveableWrapperType(IA::TAbstractSaveable *object, void **native) {
  PyTypeObject *resolved = nullptr;
  for (const TSaveableWrapperEntry &entry : g_SaveableWrappers) {
    if (entry.Cast == nullptr || entry.Type == nullptr) {
      continue;
    }
    if (void *cast = entry.Cast(object)) {
      *native = cast;
      resolved = reinterpret_cast<PyTypeObject *>(entry.Type);
    }
  }
  return resolved;
}

PyObject *ScriptObjectForSaveable(IA::TAbstractSaveable *object) {
  if (object == nullptr) {
    Py_RETURN_NONE;
  }
  void *native = object;
  PyTypeObject *type = ResolveSaveableWrapperType(object, &native);
  if (type == nullptr || g_NativeWrapperFactory == nullptr) {
    PyErr_Format(PyExc_TypeError, "no script class for %s", object->GetDebugName());
    return nullptr;
  }
  return g_NativeWrapperFactory(native, type);
}

} // namespace Qelvane::Python
