#include "ia/ModularUnitDescriptor.h"

#include "core/runtime/FastHashMap.h"

namespace Qelvane::IA {

namespace {
// Descriptors are loaded and destroyed on one thread at a time (the data loader).
TFastHashMap<std::uint32_t, TModularUnitDescriptor *> &DescriptorRegistry() {
  static TFastHashMap<std::uint32_t, TModularUnitDescriptor *> registry;
  return registry;
}
} // namespace

TModularUnitDescriptor::TModularUnitDescriptor(std::uint32_t descriptorId)
    : DescriptorId(descriptorId) {
  if (DescriptorId != 0) {
    auto inserted = DescriptorRegistry().FindOrInsert(DescriptorId);
    if (inserted.Inserted) {
      inserted.Item->second = this;
    }
  }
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

TModularUnitDescriptor *TModularUnitDescriptor::FindById(std::uint32_t descriptorId) {
  if (descriptorId == 0) {
    return nullptr;
  }
  const auto *entry = DescriptorRegistry().Find(descriptorId);
  return entry != nullptr ? entry->second : nullptr;
}

} // namespace Qelvane::IA
