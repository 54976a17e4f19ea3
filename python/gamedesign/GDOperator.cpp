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
  return GDDetail::RestorePlainAttributes(*this, state) && RestoreNative(state);
}

bool TGDOperator::SaveNative(PyObject *state) {
  PyObject *variable = Variable != nullptr ? Variable->NewScriptReference() : Py_NewRef(Py_None);
  return GDDetail::SetStolen(state, "cpp_Variable", variable);
}

bool TGDOperator::RestoreNative(PyObject *state) {
  PyObject *value = PyDict_GetItemString(state, "cpp_Variable");
  if (value == nullptr) {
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

bool TGDOperatorInteger::RestoreNative(PyObject *state) {
  PyObject *value = PyDict_GetItemString(state, "cpp_Value");
  return TGDOperator::RestoreNative(state) &&
         (value == nullptr || GDDetail::ReadInt32(value, Value));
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

bool TGDOperatorIntegerCompare::RestoreNative(PyObject *state) {
  PyObject *value = PyDict_GetItemString(state, "cpp_OperatorType");
  return TGDOperatorInteger::RestoreNative(state) &&
         (value == nullptr || GDDetail::ReadInt32(value, OperatorType));
}

} // namespace Qelvane::IA
