#include "python/tests/GDStandIn.h"

#include "python/InterpreterObjects.h"

#include <structmember.h>

#include <cstring>

namespace Qelvane::Python::Test {

namespace {

struct GDStandInObject {
  PyObject_HEAD PyObject *Dictionary;
  char Kind[24];
  IA::TGDScriptObject *Native;
  IA::TGDCondition *Condition;
  IA::TGDConditionListener *ConditionListener;
  IA::TGDVariableListener *VariableListener;
  IA::TGDVariableWithEvent *VariableWithEvent;
  IA::TGDVariableInteger *Variable;
  IA::TGDOperator *Operator;
};

PyObject *g_StandInType = nullptr;

GDStandInObject *AsGDStandIn(PyObject *object) {
  return g_StandInType != nullptr &&
                 Py_IS_TYPE(object, reinterpret_cast<PyTypeObject *>(g_StandInType))
             ? reinterpret_cast<GDStandInObject *>(object)
             : nullptr;
}

IA::TGDConditionListener *StandInToConditionListener(PyObject *object) {
  GDStandInObject *standIn = AsGDStandIn(object);
  return standIn != nullptr ? standIn->ConditionListener : nullptr;
}
IA::TGDVariableListener *StandInToVariableListener(PyObject *object) {
  GDStandInObject *standIn = AsGDStandIn(object);
  return standIn != nullptr ? standIn->VariableListener : nullptr;
}
IA::TGDVariableInteger *StandInToVariableInteger(PyObject *object) {
  GDStandInObject *standIn = AsGDStandIn(object);
  return standIn != nullptr ? standIn->Variable : nullptr;
}

PyObject *GDStandInGetState(PyObject *self, PyObject *) {
  GDStandInObject &standIn = *reinterpret_cast<GDStandInObject *>(self);
  if (standIn.Condition != nullptr) {
    return standIn.Condition->GetPyState();
  }
  if (standIn.VariableWithEvent != nullptr) {
    return standIn.VariableWithEvent->GetPyState();
  }
  if (standIn.Operator != nullptr) {
    return standIn.Operator->GetPyState();
  }
  return PyDict_Copy(standIn.Dictionary);
}

PyObject *GDStandInSetState(PyObject *self, PyObject *state) {
  GDStandInObject &standIn = *reinterpret_cast<GDStandInObject *>(self);
  bool restored = true;
  if (standIn.Condition != nullptr) {
    restored = standIn.Condition->SetPyState(state);
  } else if (standIn.VariableWithEvent != nullptr) {
    restored = standIn.VariableWithEvent->SetPyState(state);
  } else if (standIn.Operator != nullptr) {
    restored = standIn.Operator->SetPyState(state);
  } else {
    restored = PyDict_Update(standIn.Dictionary, state) == 0;
  }
  if (!restored) {
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject *GDStandInReduce(PyObject *self, PyObject *) {
  PyObject *state = GDStandInGetState(self, nullptr);
  if (state == nullptr) {
    return nullptr;
  }
  PyObject *maker = PyDict_GetItemString(PyEval_GetBuiltins(), "gd");
  return Py_BuildValue("(O(s)N)", maker, reinterpret_cast<GDStandInObject *>(self)->Kind, state);
}

void GDStandInDealloc(PyObject *self) {
  PyTypeObject *type = Py_TYPE(self);
  GDStandInObject &standIn = *reinterpret_cast<GDStandInObject *>(self);
  delete standIn.Native;
  Py_CLEAR(standIn.Dictionary);
  type->tp_free(self);
  Py_DECREF(type);
}

PyMethodDef g_GDStandInMethods[] = {
    {"GetPyState", AsMethod(&GDStandInGetState), METH_NOARGS, nullptr},
    {"SetPyState", AsMethod(&GDStandInSetState), METH_O, nullptr},
    {"__setstate__", AsMethod(&GDStandInSetState), METH_O, nullptr},
    {"__reduce__", AsMethod(&GDStandInReduce), METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr}};

PyMemberDef g_GDStandInMembers[] = {
    {"__dictoffset__", T_PYSSIZET, offsetof(GDStandInObject, Dictionary), READONLY, nullptr},
    {nullptr, 0, 0, 0, nullptr}};

PyGetSetDef g_GDStandInGetSets[] = {
    {"__dict__", PyObject_GenericGetDict, PyObject_GenericSetDict, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr}};

PyType_Slot g_GDStandInSlots[] = {{Py_tp_getset, g_GDStandInGetSets},
                                  {Py_tp_dealloc, reinterpret_cast<void *>(&GDStandInDealloc)},
                                  {Py_tp_methods, g_GDStandInMethods},
                                  {Py_tp_members, g_GDStandInMembers},
                                  {0, nullptr}};

PyType_Spec g_GDStandInSpec = {"gdtest.GDStandIn", sizeof(GDStandInObject), 0, Py_TPFLAGS_DEFAULT,
                               g_GDStandInSlots};

PyObject *MakeGDStandIn(PyObject *, PyObject *args) {
  const char *kind = nullptr;
  if (!PyArg_ParseTuple(args, "s:gd", &kind)) {
    return nullptr;
  }
  return NewGDStandIn(kind);
}

PyMethodDef g_GDStandInMaker = {"gd", AsMethod(&MakeGDStandIn), METH_VARARGS, nullptr};

} // namespace

void LoggingConditionListener::ConditionChanged(IA::TGDCondition *condition) {
  if (Log != nullptr) {
    Log->push_back(Name + ":" + (condition->GetState() ? "true" : "false"));
  }
  if (Action != nullptr) {
    Action(*this, *condition);
  }
}

void LoggingVariableListener::VariableChanged(IA::TGDVariableWithEvent *variable) {
  auto *integer = dynamic_cast<IA::TGDVariableInteger *>(variable);
  if (Log != nullptr) {
    Log->push_back(Name + ":" + (integer != nullptr ? std::to_string(integer->GetValue()) : "?"));
  }
  if (Action != nullptr && integer != nullptr) {
    Action(*this, *integer);
  }
}

PyObject *NewGDStandIn(const char *kind) {
  PyTypeObject *type = GetOrCreateType(&g_StandInType, g_GDStandInSpec, nullptr);
  if (type == nullptr) {
    return nullptr;
  }
  auto *standIn = reinterpret_cast<GDStandInObject *>(type->tp_alloc(type, 0));
  if (standIn == nullptr) {
    return nullptr;
  }
  standIn->Dictionary = PyDict_New();
  std::strncpy(standIn->Kind, kind, sizeof(standIn->Kind) - 1);
  const std::string name(kind);
  if (name == "condition") {
    auto *condition = new IA::TGDConditionVariable();
    standIn->Native = static_cast<IA::TGDCondition *>(condition);
    standIn->Condition = condition;
    standIn->ConditionListener = condition;
    standIn->VariableListener = condition;
  } else if (name == "variable") {
    auto *variable = new IA::TGDVariableInteger();
    standIn->Native = variable;
    standIn->VariableWithEvent = variable;
    standIn->Variable = variable;
  } else if (name == "compare") {
    auto *compare = new IA::TGDOperatorIntegerCompare(0, 0, nullptr);
    standIn->Native = compare;
    standIn->Operator = compare;
  } else if (name == "condition_listener") {
    auto *listener = new LoggingConditionListener();
    standIn->Native = listener;
    standIn->ConditionListener = listener;
  } else if (name == "variable_listener") {
    auto *listener = new LoggingVariableListener();
    standIn->Native = listener;
    standIn->VariableListener = listener;
  } else {
    Py_DECREF(standIn);
    PyErr_Format(PyExc_ValueError, "no stand-in kind %s", kind);
    return nullptr;
  }
  standIn->Native->SetScriptObject(reinterpret_cast<PyObject *>(standIn));
  return reinterpret_cast<PyObject *>(standIn);
}

IA::TGDScriptObject *NativeOfStandIn(PyObject *standIn) {
  GDStandInObject *object = AsGDStandIn(standIn);
  return object != nullptr ? object->Native : nullptr;
}

void InstallGDStandIns(PyObject *scriptNamespace) {
  IA::TGDScriptConverters converters;
  converters.ToConditionListener = &StandInToConditionListener;
  converters.ToVariableListener = &StandInToVariableListener;
  converters.ToVariableInteger = &StandInToVariableInteger;
  IA::SetGDScriptConverters(converters);
  // The maker lives in the built-in namespace, so that unpickling finds it by name.
  PyObject *maker = PyCFunction_New(&g_GDStandInMaker, nullptr);
  PyDict_SetItemString(PyEval_GetBuiltins(), "gd", maker);
  PyDict_SetItemString(scriptNamespace, "gd", maker);
  Py_DECREF(maker);
}

} // namespace Qelvane::Python::Test
