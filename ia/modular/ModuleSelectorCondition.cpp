#include "ia/modular/ModuleSelectorCondition.h"

#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/unit/UnitCreationParameters.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <type_traits>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TModuleSelectorCondition, 0, nullptr)
QEL_IMPLEMENT_CLASS(TModuleSelectorConditionOperand, 0,
                    &TModuleSelectorConditionOperand::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_AND, 0, nullptr)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_OR, 0, nullptr)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_NOT, 0, &TModuleSelectorCondition_NOT::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_FlagMatch, 0,
                    &TModuleSelectorCondition_FlagMatch::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_ParamEquals, 0,
                    &TModuleSelectorCondition_ParamEquals::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_ParamEquals_Integer, 0,
                    &TModuleSelectorCondition_ParamEquals_Integer::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_ParamEquals_Boolean, 0,
                    &TModuleSelectorCondition_ParamEquals_Boolean::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_ParamEquals_Float, 0,
                    &TModuleSelectorCondition_ParamEquals_Float::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_ParamEquals_String, 0,
                    &TModuleSelectorCondition_ParamEquals_String::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelectorCondition_ParamEquals_WString, 0,
                    &TModuleSelectorCondition_ParamEquals_WString::RegisterProperties)

namespace {
template <class C, class T>
void RegisterConditionField(RTTI::TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

// The parameter as a selector reads it: the type's zero when no entry qualifies. Booleans are
// the first byte of their payload, whatever tag carries them; no tag carries a wide text, so a
// wide parameter always reads empty.
template <class T> T SelectorParameter(const TUnitCreationParameters &params, std::int32_t id) {
  T value{};
  if constexpr (std::is_same_v<T, TQelString<char16_t>>) {
    (void)params, (void)id;
  } else if constexpr (std::is_same_v<T, bool>) {
    std::int32_t raw = 0;
    params.Get(id, TModuleSelectorCondition_ParamEquals::kSelectorScope, raw);
    value = static_cast<std::uint8_t>(raw) != 0;
  } else {
    params.Get(id, TModuleSelectorCondition_ParamEquals::kSelectorScope, value);
  }
  return value;
}
} // namespace

void TModuleSelectorConditionOperand::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterConditionField(metaClass, "A", &TModuleSelectorConditionOperand::A);
  RegisterConditionField(metaClass, "B", &TModuleSelectorConditionOperand::B);
}

bool TModuleSelectorCondition_AND::Evaluate(const TUnitCreationParameters &params) const {
  return EvaluateOperand(A.Get(), params) && EvaluateOperand(B.Get(), params);
}

bool TModuleSelectorCondition_OR::Evaluate(const TUnitCreationParameters &params) const {
  return EvaluateOperand(A.Get(), params) || EvaluateOperand(B.Get(), params);
}

void TModuleSelectorCondition_NOT::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterConditionField(metaClass, "A", &TModuleSelectorCondition_NOT::A);
}

bool TModuleSelectorCondition_NOT::Evaluate(const TUnitCreationParameters &params) const {
  return !EvaluateOperand(A.Get(), params);
}

void TModuleSelectorCondition_FlagMatch::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterConditionField(metaClass, "FlagValue", &TModuleSelectorCondition_FlagMatch::FlagValue);
}

bool TModuleSelectorCondition_FlagMatch::Evaluate(const TUnitCreationParameters &params) const {
  const TModularUnitDescriptor *kind = nullptr;
  if (!params.Get(kUnitDescriptorParameter, TModuleSelectorCondition_ParamEquals::kSelectorScope,
                  kind) ||
      kind == nullptr) {
    return false;
  }
  return kind->HasFlag(FlagValue);
}

void TModuleSelectorCondition_ParamEquals::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterConditionField(metaClass, "ParamId", &TModuleSelectorCondition_ParamEquals::ParamId);
}

template <class T>
bool TModuleSelectorCondition_ParamEquals_ValueType<T>::Evaluate(
    const TUnitCreationParameters &params) const {
  return SelectorParameter<T>(params, ParamId) == ParamValue;
}

#define QEL_MODULE_SELECTOR_PARAM_EQUALS_PROPERTIES(Name)                                          \
  void Name::RegisterProperties(RTTI::TMetaClass *metaClass) {                                     \
    RegisterConditionField(metaClass, "ParamValue", &Name::ParamValue);                            \
  }

QEL_MODULE_SELECTOR_PARAM_EQUALS_PROPERTIES(TModuleSelectorCondition_ParamEquals_Integer)
QEL_MODULE_SELECTOR_PARAM_EQUALS_PROPERTIES(TModuleSelectorCondition_ParamEquals_Boolean)
QEL_MODULE_SELECTOR_PARAM_EQUALS_PROPERTIES(TModuleSelectorCondition_ParamEquals_Float)
QEL_MODULE_SELECTOR_PARAM_EQUALS_PROPERTIES(TModuleSelectorCondition_ParamEquals_String)
QEL_MODULE_SELECTOR_PARAM_EQUALS_PROPERTIES(TModuleSelectorCondition_ParamEquals_WString)

#undef QEL_MODULE_SELECTOR_PARAM_EQUALS_PROPERTIES

template class TModuleSelectorCondition_ParamEquals_ValueType<std::int32_t>;
template class TModuleSelectorCondition_ParamEquals_ValueType<bool>;
template class TModuleSelectorCondition_ParamEquals_ValueType<float>;
template class TModuleSelectorCondition_ParamEquals_ValueType<TQelString<char>>;
template class TModuleSelectorCondition_ParamEquals_ValueType<TQelString<char16_t>>;

} // namespace Qelvane::IA
