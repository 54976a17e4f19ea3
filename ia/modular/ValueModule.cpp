#include "ia/modular/ValueModule.h"

#include "ia/unit/UnitCreationParameters.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <type_traits>
#include <variant>

namespace Qelvane::IA {

namespace {

template <class C, class T, class G, class S>
void RegisterValueAccessor(RTTI::TMetaClass *metaClass, const char *name, G getter, S setter) {
  const refptr<RTTI::TProperty<T, C>> property = RTTI::TProperty<T, C>::Create(name);
  property->SetGetterMethod(getter);
  if constexpr (std::is_same_v<S, void (C::*)(const T &)>) {
    property->SetSetterMethodByReference(setter);
  } else {
    property->SetSetterMethod(setter);
  }
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(property.Get()));
}

// The parameter's value read as T from the payload of the entry the scope selects; false, value
// unchanged, when no entry qualifies or its payload holds no T. Vectors come from three-float
// payloads (a two-float value takes the first two).
template <class T>
bool ReadValueParameter(const TUnitCreationParameters &params, const TValueModuleParameter &where,
                        T &value) {
  const std::int32_t tag = where.Identifier - 1;
  const std::int32_t scope = where.Namespace - 1;
  if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3>) {
    const TUnitCreationParameters::TEntry *entry = params.FindBest(tag, scope);
    const auto *floats = entry != nullptr ? std::get_if<TCreationFloat3>(&entry->Value) : nullptr;
    if (floats == nullptr) {
      return false;
    }
    value.x = floats->Values[0];
    value.y = floats->Values[1];
    if constexpr (std::is_same_v<T, Vector3>) {
      value.z = floats->Values[2];
    }
    return true;
  } else {
    return params.Get(tag, scope, value);
  }
}

} // namespace

template <class T>
TModuleInstance *TValueModuleDescriptor<T>::CreateInstance(const TModularUnitId &,
                                                           TModularUnitDynamicParameters &,
                                                           TUnitCreationParameters &) const {
  return nullptr;
}

template <class T>
void TValueModuleDescriptor<T>::RegisterValueProperties(RTTI::TMetaClass *metaClass) {
  using Self = TValueModuleDescriptor<T>;
  RegisterValueAccessor<Self, T>(metaClass, "DefaultValue", &Self::GetDefaultValue,
                                 &Self::SetDefaultValue);
  RegisterValueAccessor<Self, std::int32_t>(metaClass, "ParameterIdentifier",
                                            &Self::GetParameterIdentifier,
                                            &Self::SetParameterIdentifier);
  RegisterValueAccessor<Self, std::int32_t>(metaClass, "ParameterNamespace",
                                            &Self::GetParameterNamespace,
                                            &Self::SetParameterNamespace);
}

template <class T>
TWorldController *
TValueModuleWorldControllerDescriptor<T>::CreateController(void *) const {
  auto *controller = new TValueModuleWorldController<T>();
  controller->SetDescriptor(this);
  return controller;
}

template <class T>
void TValueModuleWorldControllerDescriptor<T>::RegisterValueProperties(
    RTTI::TMetaClass *metaClass) {
  using Self = TValueModuleWorldControllerDescriptor<T>;
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create("DefaultValue", &Self::DefaultValue)));
  RegisterValueAccessor<Self, std::int32_t>(metaClass, "ParameterIdentifier",
                                            &Self::GetParameterIdentifier,
                                            &Self::SetParameterIdentifier);
  RegisterValueAccessor<Self, std::int32_t>(metaClass, "ParameterNamespace",
                                            &Self::GetParameterNamespace,
                                            &Self::SetParameterNamespace);
}

template <class T>
void TValueModuleWorldController<T>::OnModuleAdded(TModularUnitId unit, TModuleInstance *,
                                                   const TModuleDescriptor *moduleDescriptor,
                                                   std::int32_t, TUnitCreationParameters &params) {
  const TValueModuleWorldControllerDescriptor<T> &own = GetValueDescriptor();
  const auto *module = dynamic_cast<const TValueModuleDescriptor<T> *>(moduleDescriptor);
  const T initial = module != nullptr && module->HasDefaultValue() ? module->GetDefaultValue()
                                                                   : own.DefaultValue;
  const std::uint32_t slot = unit.GetSlot();
  if (slot >= Values.size()) {
    Values.Resize(slot + 1, initial);
  }
  Values[slot] = initial;
  const TValueModuleParameter &where =
      module != nullptr && module->GetParameter().Identifier != 0 ? module->GetParameter()
                                                                 : own.GetParameter();
  if (where.Identifier != 0) {
    ReadValueParameter(params, where, Values[slot]);
  }
}

template <class T>
void TValueModuleWorldController<T>::OnModuleRemoved(TModularUnitId unit, TModuleInstance *,
                                                     std::int32_t) {
  const std::uint32_t slot = unit.GetSlot();
  if (slot < Values.size()) {
    Values[slot] = GetValueDescriptor().DefaultValue;
  }
}

template <class T> T TValueModuleWorldController<T>::GetValue(TModularUnitId unit) const {
  const std::uint32_t slot = unit.GetSlot();
  return slot < Values.size() ? Values[slot] : GetValueDescriptor().DefaultValue;
}

#define QEL_VALUE_MODULE_IMPLEMENTATION(Suffix, Type)                                              \
  template class TValueModuleDescriptor<Type>;                                                     \
  template class TValueModuleWorldControllerDescriptor<Type>;                                      \
  template class TValueModuleWorldController<Type>;                                                \
  QEL_IMPLEMENT_CLASS(TModuleDescriptor##Suffix, 0, &TModuleDescriptor##Suffix::RegisterProperties) \
  QEL_IMPLEMENT_CLASS(TWorldControllerDescriptor##Suffix, 0,                                       \
                      &TWorldControllerDescriptor##Suffix::RegisterProperties)                     \
  void TModuleDescriptor##Suffix::RegisterProperties(RTTI::TMetaClass *metaClass) {                \
    RegisterValueProperties(metaClass);                                 \
  }                                                                                                \
  void TWorldControllerDescriptor##Suffix::RegisterProperties(RTTI::TMetaClass *metaClass) {       \
    RegisterValueProperties(metaClass);                        \
  }

QEL_VALUE_MODULE_IMPLEMENTATION(Int, std::int32_t)
QEL_VALUE_MODULE_IMPLEMENTATION(Float, float)
QEL_VALUE_MODULE_IMPLEMENTATION(Float2, Vector2)
QEL_VALUE_MODULE_IMPLEMENTATION(Float3, Vector3)

#undef QEL_VALUE_MODULE_IMPLEMENTATION

} // namespace Qelvane::IA
