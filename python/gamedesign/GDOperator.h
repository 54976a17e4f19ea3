// Game-design operators: they read an integer variable (or, without one, their constant) and
// compare a value with it, so level-design scripts test thresholds ("at least 3 units left")
// against state that changes. The variable is not owned. State survives saves through the
// scripts' pickling.
#pragma once

#include "python/gamedesign/GDScriptObject.h"

#include <cstdint>

namespace Qelvane::IA {

class TGDVariableInteger;

class TGDOperator : public virtual TGDScriptObject {
public:
  explicit TGDOperator(TGDVariableInteger *variable) : Variable(variable) {}
  virtual ~TGDOperator() = default;
  TGDOperator(const TGDOperator &) = delete;
  TGDOperator &operator=(const TGDOperator &) = delete;

  // The script object's attributes with "cpp_Variable" (and the subclasses' keys); null with the
  // error set.
  virtual PyObject *GetPyState();
  // Plain attributes, then the native keys; false with the error set.
  virtual bool SetPyState(PyObject *state);

  TGDVariableInteger *GetVariable() const { return Variable; }
  void SetVariable(TGDVariableInteger *variable) { Variable = variable; }

protected:
  // Adds the native keys of this class to a state; false with the error set.
  virtual bool SaveNative(PyObject *state);
  // Reads the native keys of this class from a state; false with the error set.
  virtual bool RestoreNative(PyObject *state);

private:
  TGDVariableInteger *Variable;
};

class TGDOperatorInteger : public TGDOperator {
public:
  TGDOperatorInteger(std::int32_t value, TGDVariableInteger *variable)
      : TGDOperator(variable), Value(value) {}

  // The variable's value when one is set, else the constant.
  std::int32_t GetValue() const;
  std::int32_t GetConstant() const { return Value; }

protected:
  bool SaveNative(PyObject *state) override;
  bool RestoreNative(PyObject *state) override;

private:
  std::int32_t Value;
};

class TGDOperatorIntegerCompare : public TGDOperatorInteger {
public:
  // Comparison codes: the value against the operand; any other code compares true.
  enum EOperatorType : std::int32_t {
    Equal = 0,
    Different = 1,
    GreaterOrEqual = 2,
    LessOrEqual = 3,
    Greater = 4,
    Less = 5,
  };

  TGDOperatorIntegerCompare(std::int32_t operatorType, std::int32_t value,
                            TGDVariableInteger *variable)
      : TGDOperatorInteger(value, variable), OperatorType(operatorType) {}

  // The value compared with the operand (GetValue) by OperatorType, signed.
  virtual bool Compare(std::int32_t value) const;

  // The script attribute "OperatorType".
  std::int32_t OperatorType;

protected:
  bool SaveNative(PyObject *state) override;
  bool RestoreNative(PyObject *state) override;
};

} // namespace Qelvane::IA
