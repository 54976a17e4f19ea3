#include "ia/modular/ModularUnitDescriptor.h"

#include "core/runtime/FastHashMap.h"
#include "core/runtime/FileName.h"
#include "ia/modular/ModuleDescriptor.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DroppedProperty.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <algorithm>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TModularUnitDescriptor, 0, &TModularUnitDescriptor::RegisterProperties)

namespace {
// Kinds are loaded and destroyed on one thread at a time (the data loader). Keys hash with the
// integer hash of HashWrap, the registry's own formula.
TFastHashMap<std::uint32_t, TModularUnitDescriptor *> &DescriptorRegistry() {
  static TFastHashMap<std::uint32_t, TModularUnitDescriptor *> registry;
  return registry;
}

std::uint16_t ModuleEntryInitStage(const TModuleEntry &entry) {
  return entry.second != nullptr ? entry.second->InitStage : 0;
}
} // namespace

void TModularUnitDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TModularUnitDescriptor;
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::uint32_t>::Create("DescriptorId",
                                                                     &Self::DescriptorId)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TFastToken10>::Create("_ShortDatabaseName",
                                                                    &Self::ShortDatabaseName)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::uint32_t>::Create("WorldIndex",
                                                                     &Self::WorldIndex)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<TModuleEntry>>::Create("Modules",
                                                                             &Self::Modules)));
  RTTI::RegisterDroppedProperty<TFileName, Self>(metaClass, "_Filename");
  RTTI::RegisterDroppedProperty<std::uint16_t, Self>(metaClass, "_Line");
  RTTI::RegisterDroppedProperty<std::uint16_t, Self>(metaClass, "_Column");
}

TModularUnitDescriptor::~TModularUnitDescriptor() {
  if (DescriptorId == 0) {
    return;
  }
  auto &registry = DescriptorRegistry();
  const auto *entry = registry.Find(DescriptorId);
  if (entry != nullptr && entry->second == this) {
    registry.Erase(DescriptorId);
  }
}

void TModularUnitDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  for (const TModuleEntry &entry : Modules) {
    if (entry.second != nullptr) {
      entry.second->CallQelLoaded(context);
    }
  }
  // Stable at any length: modules of equal stage keep their data order.
  if (Modules.size() > 1) {
    std::stable_sort(Modules.begin(), Modules.end(), [](const TModuleEntry &a, const TModuleEntry &b) {
      return ModuleEntryInitStage(a) < ModuleEntryInitStage(b);
    });
  }
  if (DescriptorId != 0) {
    auto inserted = DescriptorRegistry().FindOrInsert(DescriptorId);
    if (inserted.Inserted) {
      inserted.Item->second = this;
    }
  }
}

bool TModularUnitDescriptor::HasFlag(std::uint32_t) const { return false; }

TModularUnitDescriptor *TModularUnitDescriptor::FindById(std::uint32_t descriptorId) {
  if (descriptorId == 0) {
    return nullptr;
  }
  return DescriptorRegistry().GetValueOrDefault(descriptorId, nullptr);
}

std::int32_t TModularUnitDescriptor::GetModuleIndex(const TModuleDescriptor *d) const {
  std::int32_t before = 0;
  for (const TModuleEntry &entry : Modules) {
    if (entry.second == nullptr) {
      continue;
    }
    const std::int32_t index = entry.second->GetLeafIndex(d);
    if (index != -1) {
      return before + index;
    }
    before += entry.second->GetLeafCount();
  }
  return -1;
}

TModuleLeafEntry TModularUnitDescriptor::GetModuleEntryAt(std::uint32_t n) const {
  for (const TModuleEntry &entry : Modules) {
    if (entry.second == nullptr) {
      continue;
    }
    const auto count = static_cast<std::uint32_t>(std::max(entry.second->GetLeafCount(), 0));
    if (n < count) {
      return {entry.first, entry.second->GetLeaf(n)};
    }
    n -= count;
  }
  return {TModuleNameToken(), nullptr};
}

const TModuleDescriptor *TModularUnitDescriptor::GetModuleDescriptor(const TModuleNameToken &name) const {
  for (const TModuleEntry &entry : Modules) {
    if (entry.first == name) {
      return entry.second != nullptr ? entry.second->GetLeaf(0) : nullptr;
    }
  }
  return nullptr;
}

} // namespace Qelvane::IA
