// The tests of module selectors: small boolean trees loaded from NDF that look at the creation
// parameters of a unit being made (its tagged values, and the flags of the unit kind passed under
// parameter 34). A condition reads a parameter meant for the module kind 1 first, then one meant
// for the whole unit; a missing parameter reads as its type's zero. A missing operand evaluates
// false, so incomplete data builds the default rather than crashing.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TUnitCreationParameters;

class TModuleSelectorCondition : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TModuleSelectorCondition, RTTI::TBaseClass)

  // Whether the creation parameters satisfy the condition.
  virtual bool Evaluate(const TUnitCreationParameters &params) const = 0;

  // A condition that may be missing in data: false when null.
  static bool EvaluateOperand(const TModuleSelectorCondition *condition,
                              const TUnitCreationParameters &params) {
    return condition != nullptr && condition->Evaluate(params);
  }
};

// The base of the two-operand conditions.
class TModuleSelectorConditionOperand : public TModuleSelectorCondition {
  QEL_DECLARE_CLASS(TModuleSelectorConditionOperand, TModuleSelectorCondition)
  // "A", "B".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  refptr<TModuleSelectorCondition> A;
  refptr<TModuleSelectorCondition> B;
};

// A, and only when A holds, B.
class TModuleSelectorCondition_AND : public TModuleSelectorConditionOperand {
  QEL_DECLARE_CLASS(TModuleSelectorCondition_AND, TModuleSelectorConditionOperand)
  bool Evaluate(const TUnitCreationParameters &params) const override;
};

// A, and only when A fails, B.
class TModuleSelectorCondition_OR : public TModuleSelectorConditionOperand {
  QEL_DECLARE_CLASS(TModuleSelectorCondition_OR, TModuleSelectorConditionOperand)
  bool Evaluate(const TUnitCreationParameters &params) const override;
};

class TModuleSelectorCondition_NOT : public TModuleSelectorCondition {
  QEL_DECLARE_CLASS(TModuleSelectorCondition_NOT, TModuleSelectorCondition)
  // "A".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  // Not A; a missing A evaluates false, so NOT of it holds.
  bool Evaluate(const TUnitCreationParameters &params) const override;

  refptr<TModuleSelectorCondition> A;
};

// Bit FlagValue of the flag set of the unit kind passed under parameter 34; false without one.
class TModuleSelectorCondition_FlagMatch : public TModuleSelectorCondition {
  QEL_DECLARE_CLASS(TModuleSelectorCondition_FlagMatch, TModuleSelectorCondition)
  // "FlagValue".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  bool Evaluate(const TUnitCreationParameters &params) const override;

  // The creation parameter that carries the unit kind.
  static constexpr std::int32_t kUnitDescriptorParameter = 34;

  std::uint32_t FlagValue = 0;
};

// The base of the comparisons of one creation parameter with a value.
class TModuleSelectorCondition_ParamEquals : public TModuleSelectorCondition {
  QEL_DECLARE_CLASS(TModuleSelectorCondition_ParamEquals, TModuleSelectorCondition)
  // "ParamId".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The module kind whose parameters a selector reads before the unit's general ones.
  static constexpr std::int32_t kSelectorScope = 1;

  std::int32_t ParamId = 0;
};

// Parameter ParamId equals ParamValue (exactly; texts are case-sensitive).
template <class T>
class TModuleSelectorCondition_ParamEquals_ValueType : public TModuleSelectorCondition_ParamEquals {
public:
  bool Evaluate(const TUnitCreationParameters &params) const override;

  T ParamValue{};
};

#define QEL_MODULE_SELECTOR_PARAM_EQUALS(Name, Type)                                               \
  class Name : public TModuleSelectorCondition_ParamEquals_ValueType<Type> {                       \
    QEL_DECLARE_CLASS(Name, TModuleSelectorCondition_ParamEquals)                                  \
    /* "ParamValue". */                                                                            \
    static void RegisterProperties(RTTI::TMetaClass *metaClass);                                   \
  };

QEL_MODULE_SELECTOR_PARAM_EQUALS(TModuleSelectorCondition_ParamEquals_Integer, std::int32_t)
QEL_MODULE_SELECTOR_PARAM_EQUALS(TModuleSelectorCondition_ParamEquals_Boolean, bool)
QEL_MODULE_SELECTOR_PARAM_EQUALS(TModuleSelectorCondition_ParamEquals_Float, float)
QEL_MODULE_SELECTOR_PARAM_EQUALS(TModuleSelectorCondition_ParamEquals_String, TQelString<char>)
QEL_MODULE_SELECTOR_PARAM_EQUALS(TModuleSelectorCondition_ParamEquals_WString, TQelString<char16_t>)

#undef QEL_MODULE_SELECTOR_PARAM_EQUALS

} // namespace Qelvane::IA
