#include "ia/movement/ModifierContainer.h"

#include "ia/save/StreamSaveReader.h"

namespace Qelvane::IA::SpeedModifier {

bool TModifierContainer::SetFactor(std::int32_t key, float factor) {
  const std::int32_t index = Find(key);
  if (index >= 0) {
    TEntry &entry = Entries[static_cast<std::uint32_t>(index)];
    entry.Factor = factor;
    if (factor == 1.0f && !entry.Suppressed) {
      RemoveAt(static_cast<std::uint32_t>(index));
    }
  } else if (factor != 1.0f) {
    Entries.push_back(TEntry{key, false, factor});
  }
  return Recompute();
}

bool TModifierContainer::SetSuppressed(std::int32_t key, bool suppressed) {
  const std::int32_t index = Find(key);
  if (index >= 0) {
    TEntry &entry = Entries[static_cast<std::uint32_t>(index)];
    entry.Suppressed = suppressed;
    if (entry.Factor == 1.0f && !suppressed) {
      RemoveAt(static_cast<std::uint32_t>(index));
    }
  } else if (suppressed) {
    Entries.push_back(TEntry{key, true, 1.0f});
  }
  return Recompute();
}

float TModifierContainer::GetFactor(std::int32_t key) const {
  const std::int32_t index = Find(key);
  if (index < 0) {
    return 1.0f;
  }
  const TEntry &entry = Entries[static_cast<std::uint32_t>(index)];
  return entry.Suppressed ? 1.0f : entry.Factor;
}

float TModifierContainer::ProductExcept(std::int32_t key1, std::int32_t key2,
                                        std::int32_t key3) const {
  float product = 1.0f;
  for (const TEntry &entry : Entries) {
    if (entry.Key == key1 || entry.Key == key2 || entry.Key == key3) {
      continue;
    }
    product *= entry.Suppressed ? 1.0f : entry.Factor;
  }
  return product;
}

void TModifierContainer::FillState(TSaveWriter &writer) const {
  writer.WriteValue(static_cast<std::int32_t>(Entries.size()));
  for (const TEntry &entry : Entries) {
    writer.WriteValue(entry.Key);
    writer.WriteValue(static_cast<std::int32_t>(entry.Suppressed ? 1 : 0));
    writer.WriteValue(entry.Factor);
  }
}

bool TModifierContainer::LoadState(TStreamSaveReader &reader) {
  Entries.ClearKeepingStorage();
  const auto count = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed() || !reader.CheckCount(count, kSavedEntryBytes)) {
    Product = 1.0f;
    return false;
  }
  Entries.Reserve(static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    TEntry entry;
    entry.Key = reader.ReadValue<std::int32_t>();
    // Only an exact 1 counts as set: any other word is a cleared flag.
    entry.Suppressed = reader.ReadValue<std::int32_t>() == 1;
    entry.Factor = reader.ReadValue<float>();
    Entries.push_back(entry);
  }
  Product = ComputeProduct();
  return !reader.HasFailed();
}

float TModifierContainer::ComputeProduct() const {
  float product = 1.0f;
  for (const TEntry &entry : Entries) {
    product *= entry.Suppressed ? 1.0f : entry.Factor;
  }
  return product;
}

std::int32_t TModifierContainer::Find(std::int32_t key) const {
  for (std::uint32_t i = 0; i < Entries.size(); ++i) {
    if (Entries[i].Key == key) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void TModifierContainer::RemoveAt(std::uint32_t index) {
  Entries[index] = Entries[Entries.size() - 1];
  Entries.pop_back();
}

bool TModifierContainer::Recompute() {
  const float previous = Product;
  Product = ComputeProduct();
  return Product != previous;
}

} // namespace Qelvane::IA::SpeedModifier
