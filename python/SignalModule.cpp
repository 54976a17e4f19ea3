// The built-in module "_signal" and its class Signal, the script side of TSignal (Signal.h).
#include "python/InterpreterObjects.h"
#include "python/Signal.h"

namespace Qelvane::Python {

namespace {

struct TSignalObject {
  PyObject_HEAD
      // The native signal; null once it was deleted.
      TSignal *Native;
  // True when the script object owns the native signal (it made it).
  bool Owned;
};

TSignalObject &SignalOf(PyObject *self) {
  return *reinterpret_cast<TSignalObject *>(self);
}

// The native signal, or null with the deleted-object error.
TSignal *NativeOf(PyObject *self) {
  TSignal *native = SignalOf(self).Native;
  if (native == nullptr) {
    PyErr_Format(PyExc_RuntimeError, "<%s object at %p>: underlying C/C++ object has been deleted",
                 "TSignal", static_cast<void *>(self));
  }
  return native;
}

PyObject *SignalNew(PyTypeObject *type, PyObject *args, PyObject *kwds) {
  if (!PyArg_ParseTuple(args, ":Signal") || (kwds != nullptr && PyDict_GET_SIZE(kwds) != 0)) {
    if (!PyErr_Occurred()) {
      PyErr_SetString(PyExc_TypeError, "Signal() takes no keyword arguments");
    }
    return nullptr;
  }
  auto *self = reinterpret_cast<TSignalObject *>(type->tp_alloc(type, 0));
  if (self == nullptr) {
    return nullptr;
  }
  return GuardEngineCall<PyObject *>(nullptr, [&]() -> PyObject * {
    try {
      self->Native = new TSignal();
    } catch (...) {
      Py_DECREF(self);
      throw;
    }
    self->Owned = true;
    self->Native->SetScriptObject(reinterpret_cast<PyObject *>(self));
    return reinterpret_cast<PyObject *>(self);
  });
}

int SignalClear(PyObject *self) {
  if (TSignal *native = SignalOf(self).Native) {
    native->ClearSlots();
  }
  return 0;
}

int SignalTraverse(PyObject *self, visitproc visit, void *arg) {
  Py_VISIT(Py_TYPE(self));
  if (TSignal *native = SignalOf(self).Native) {
    Py_VISIT(native->GetSlots());
  }
  return 0;
}

void SignalDealloc(PyObject *self) {
  PyTypeObject *type = Py_TYPE(self);
  PyObject_GC_UnTrack(self);
  TSignalObject &object = SignalOf(self);
  if (object.Native != nullptr) {
    object.Native->SetScriptObject(nullptr);
    if (object.Owned) {
      delete object.Native;
    }
    object.Native = nullptr;
  }
  type->tp_free(self);
  Py_DECREF(type);
}

template <PyObject *(TSignal::*Operation)(PyObject *)>
PyObject *WithArgument(PyObject *self, PyObject *argument) {
  TSignal *native = NativeOf(self);
  return native != nullptr ? (native->*Operation)(argument) : nullptr;
}

PyObject *SignalLock(PyObject *self, PyObject *) {
  TSignal *native = NativeOf(self);
  if (native == nullptr) {
    return nullptr;
  }
  native->Lock();
  Py_RETURN_NONE;
}

PyObject *SignalGetState(PyObject *self, PyObject *) {
  TSignal *native = NativeOf(self);
  return native != nullptr ? native->GetState() : nullptr;
}

PyObject *SignalReduce(PyObject *self, PyObject *) {
  TSignal *native = NativeOf(self);
  PyObject *state = native != nullptr ? native->GetState() : nullptr;
  if (state == nullptr) {
    return nullptr;
  }
  return Py_BuildValue("(O()N)", reinterpret_cast<PyObject *>(Py_TYPE(self)), state);
}

PyObject *SignalCall(PyObject *self, PyObject *args, PyObject *) {
  TSignal *native = NativeOf(self);
  return native != nullptr ? native->Emit(args) : nullptr;
}

PyObject *SignalRepr(PyObject *self) {
  TSignal *native = NativeOf(self);
  return native != nullptr ? native->Repr() : nullptr;
}

PyMethodDef g_SignalMethods[] = {
    {"lock", AsMethod(&SignalLock), METH_NOARGS, nullptr},
    {"connect", AsMethod(&WithArgument<&TSignal::Connect>), METH_O, nullptr},
    {"disconnect", AsMethod(&WithArgument<&TSignal::Disconnect>), METH_O, nullptr},
    {"is_connected", AsMethod(&WithArgument<&TSignal::IsConnected>), METH_O, nullptr},
    {"__getstate__", AsMethod(&SignalGetState), METH_NOARGS, nullptr},
    {"__setstate__", AsMethod(&WithArgument<&TSignal::SetState>), METH_O, nullptr},
    {"__reduce__", AsMethod(&SignalReduce), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyType_Slot g_SignalSlots[] = {{Py_tp_new, reinterpret_cast<void *>(&SignalNew)},
                               {Py_tp_dealloc, reinterpret_cast<void *>(&SignalDealloc)},
                               {Py_tp_traverse, reinterpret_cast<void *>(&SignalTraverse)},
                               {Py_tp_clear, reinterpret_cast<void *>(&SignalClear)},
                               {Py_tp_call, reinterpret_cast<void *>(&SignalCall)},
                               {Py_tp_repr, reinterpret_cast<void *>(&SignalRepr)},
                               {Py_tp_methods, g_SignalMethods},
                               {0, nullptr}};

PyType_Spec g_SignalSpec = {"_signal.Signal", sizeof(TSignalObject), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC, g_SignalSlots};

PyObject *g_SignalType = nullptr;

PyModuleDef g_SignalModuleDef = {PyModuleDef_HEAD_INIT,
                                 kSignalModuleName,
                                 nullptr,
                                 -1,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};

PyObject *g_SignalModule = nullptr;

} // namespace

void DetachSignalScriptObject(PyObject *scriptObject) {
  SignalOf(scriptObject).Native = nullptr;
}

TSignal *NativeSignalOf(PyObject *object) {
  if (g_SignalType == nullptr ||
      !PyObject_TypeCheck(object, reinterpret_cast<PyTypeObject *>(g_SignalType))) {
    return nullptr;
  }
  return SignalOf(object).Native;
}

PyTypeObject *GetSignalType() {
  return GetOrCreateType(&g_SignalType, g_SignalSpec, nullptr);
}

PyObject *InitialiseSignalModule() {
  if (g_SignalModule != nullptr) {
    Py_INCREF(g_SignalModule);
    return g_SignalModule;
  }
  PyTypeObject *type = GetSignalType();
  if (type == nullptr) {
    return nullptr;
  }
  PyObject *module = PyModule_Create2(&g_SignalModuleDef, PYTHON_API_VERSION);
  if (module == nullptr) {
    return nullptr;
  }
  if (PyModule_AddType(module, type) < 0) {
    Py_DECREF(module);
    return nullptr;
  }
  RegisterInterpreterSlot(&g_SignalModule);
  g_SignalModule = module;
  Py_INCREF(module);
  return module;
}

} // namespace Qelvane::Python
