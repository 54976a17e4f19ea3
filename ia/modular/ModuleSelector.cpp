#include "ia/modular/ModuleSelector.h"

#include "ia/modular/ModuleSelectorCondition.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TModuleSelectorFilter, 0, &TModuleSelectorFilter::RegisterProperties)
QEL_IMPLEMENT_CLASS(TModuleSelector, 0, &TModuleSelector::RegisterProperties)

void TModuleSelectorFilter::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TModuleSelectorFilter;
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TModuleSelectorCondition>>::Create(
          "Condition", &Self::Condition)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TModuleDescriptor>>::Create(
          "Descriptor", &Self::Descriptor)));
}

void TModuleSelector::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TModuleSelector;
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TModuleSelectorFilter>>>::Create(
          "Selection", &Self::Selection)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<TModuleDescriptor>>::Create(
          "Default", &Self::Default)));
}

const TModuleDescriptor *TModuleSelector::Select(const TUnitCreationParameters &params) const {
  for (const auto &filter : Selection) {
    if (filter != nullptr &&
        TModuleSelectorCondition::EvaluateOperand(filter->Condition.Get(), params)) {
      return filter->Descriptor.Get();
    }
  }
  return Default.Get();
}

TModuleInstance *TModuleSelector::CreateInstance(const TModularUnitId &unit,
                                                 TModularUnitDynamicParameters &request,
                                                 TUnitCreationParameters &params) const {
  const TModuleDescriptor *chosen = Select(params);
  return chosen != nullptr ? chosen->CreateInstance(unit, request, params) : nullptr;
}

std::int32_t TModuleSelector::GetLeafCount() const {
  std::int32_t count = Default != nullptr ? 1 : 0;
  for (const auto &filter : Selection) {
    if (filter != nullptr && filter->Descriptor != nullptr) {
      count += filter->Descriptor->GetLeafCount();
    }
  }
  return count;
}

std::int32_t TModuleSelector::GetLeafIndex(const TModuleDescriptor *d) const {
  if (Default != nullptr && Default.Get() == d) {
    return 0;
  }
  std::int32_t base = Default != nullptr ? 1 : 0;
  for (const auto &filter : Selection) {
    if (filter == nullptr || filter->Descriptor == nullptr) {
      continue;
    }
    const std::int32_t index = filter->Descriptor->GetLeafIndex(d);
    if (index != -1) {
      return base + index;
    }
    base += filter->Descriptor->GetLeafCount();
  }
  return -1;
}

const TModuleDescriptor *TModuleSelector::GetLeaf(std::uint32_t n) const {
  if (Default != nullptr) {
    if (n == 0) {
      return Default.Get();
    }
    --n;
  }
  for (const auto &filter : Selection) {
    if (filter == nullptr || filter->Descriptor == nullptr) {
      continue;
    }
    const auto count = static_cast<std::uint32_t>(filter->Descriptor->GetLeafCount());
    if (n < count) {
      return filter->Descriptor->GetLeaf(n);
    }
    n -= count;
  }
  return nullptr;
}

} // namespace Qelvane::IA
