// A set of multiplicative factors on a movement handler's speed or turn rate, keyed by who set
// them (damage, terrain, roads, effects, scripts...). Each source writes only its own key; the
// handler reads the cached product. An entry lives only while it changes something: a factor of
// 1.0 that is not suppressed is dropped. A suppressed entry stays in the set but counts as 1.0
// (a road switches the terrain factor off without forgetting it).
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {
class TStreamSaveReader;
class TSaveWriter;
} // namespace Qelvane::IA

namespace Qelvane::IA::SpeedModifier {

class TModifierContainer {
public:
  struct TEntry {
    std::int32_t Key = 0;
    bool Suppressed = false;
    float Factor = 1.0f;
  };
  // Bytes of one saved entry: key, suppressed word, factor.
  static constexpr std::uint32_t kSavedEntryBytes = 12;

  // Stores the key's factor (dropping an unsuppressed entry that returns to 1.0); true when the
  // product changed.
  bool SetFactor(std::int32_t key, float factor);
  // Suppresses or releases the key's entry (a released entry at 1.0 is dropped); true when the
  // product changed.
  bool SetSuppressed(std::int32_t key, bool suppressed);
  // The key's factor; 1.0 when absent or suppressed.
  float GetFactor(std::int32_t key) const;
  // The product of every unsuppressed factor.
  float GetProduct() const { return Product; }
  // The product without the entries of the given keys (unused key slots hold kNoKey).
  static constexpr std::int32_t kNoKey = INT32_MIN;
  float ProductExcept(std::int32_t key1, std::int32_t key2 = kNoKey,
                      std::int32_t key3 = kNoKey) const;
  const evector<TEntry> &GetEntries() const { return Entries; }

  // Entry count, then key, suppressed (int32 1 or 0) and factor of each entry.
  void FillState(TSaveWriter &writer) const;
  // Replaces the entries by the saved ones; a count the remaining bytes cannot hold, or bytes
  // that end early, fail the reader and leave the container empty.
  bool LoadState(TStreamSaveReader &reader);

private:
  float ComputeProduct() const;
  // Index of the first entry with the key; -1 when none.
  std::int32_t Find(std::int32_t key) const;
  void RemoveAt(std::uint32_t index);
  bool Recompute();

  evector<TEntry> Entries;
  float Product = 1.0f;
};

} // namespace Qelvane::IA::SpeedModifier
