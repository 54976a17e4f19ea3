#include "python/gamedesign/GDOperator.h"

#include "python/gamedesign/GDVariable.h"

namespace Qelvane::IA {

PyObject *TGDOperator::GetPyState() {
  PyObject *state = GDDetail::NewStateDictionary(*this);
  if (state != nullptr && !SaveNative(state)) {
    Py_CLEAR(state);
  }
  return state;
}

bool TGDOperator::SetPyState(PyObject *state) {
  if (!PyDict_Check(state)) {
    PyErr_SetString(PyExc_TypeError, "the state must be a dictionary");
    return false;
  }
  if (!GDDetail::RestorePlainAttributes(*this, state)) {
    return false;
  }
  PyObject *key = nullptr;
  PyObject *value = nullptr;
  Py_ssize_t position = 0;
  while (PyDict_Next(state, &position, &key, &value)) {
    if (!RestoreNative(key, value)) {
      return false;
    }
  }
  return true;
}

bool TGDOperator::SaveNative(PyObject *state) {
  PyObject *variable = Variable != nullptr ? Variable->NewScriptReference() : Py_NewRef(Py_None);
  return GDDetail::SetStolen(state, "cpp_Variable", variable);
}

bool TGDOperator::RestoreNative(PyObject *key, PyObject *value) {
  if (!GDDetail::IsKey(key, "cpp_Variable")) {
    return true;
  }
  if (value == Py_None) {
    Variable = nullptr;
    return true;
  }
  TGDVariableInteger *(*convert)(PyObject *) = GetGDScriptConverters().ToVariableInteger;
  TGDVariableInteger *variable = convert != nullptr ? convert(value) : nullptr;
  if (variable == nullptr) {
    GDDetail::RaiseExpected("TGDVariableInteger", value);
    return false;
  }
  Variable = variable;
  return true;
}

std::int32_t TGDOperatorInteger::GetValue() const {
  return GetVariable() != nullptr ? GetVariable()->GetValue() : Value;
}

bool TGDOperatorInteger::SaveNative(PyObject *state) {
  return TGDOperator::SaveNative(state) &&
         GDDetail::SetStolen(state, "cpp_Value", PyLong_FromLong(Value));
}

bool TGDOperatorInteger::RestoreNative(PyObject *key, PyObject *value) {
  if (GDDetail::IsKey(key, "cpp_Value")) {
    return GDDetail::ReadInt32(value, Value);
  }
  return TGDOperator::RestoreNative(key, value);
}

bool TGDOperatorIntegerCompare::Compare(std::int32_t value) const {
  const std::int32_t operand = GetValue();
  switch (OperatorType) {
  case Equal:
    return value == operand;
  case Different:
    return value != operand;
  case GreaterOrEqual:
    return value >= operand;
  case LessOrEqual:
    return value <= operand;
  case Greater:
    return value > operand;
  case Less:
    return value < operand;
  default:
    return true;
  }
}

bool TGDOperatorIntegerCompare::SaveNative(PyObject *state) {
  return TGDOperatorInteger::SaveNative(state) &&
         GDDetail::SetStolen(state, "cpp_OperatorType", PyLong_FromLong(OperatorType));
}

bool TGDOperatorIntegerCompare::RestoreNative(PyObject *key, PyObject *value) {
  if (GDDetail::IsKey(key, "cpp_OperatorType")) {
    return GDDetail::ReadInt32(value, OperatorType);
  }
  return TGDOperatorInteger::RestoreNative(key, value);
}

} // namespace Qelvane::IA
