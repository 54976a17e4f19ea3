// The map's shared memory of terrain line-of-sight answers. The terrain test is costly and the
// simulation thread and the AI threads ask it again and again between nearby positions, so
// queries are snapped to a 10-unit grid and the answers kept in a fixed table of 2048 bins of four
// entries, most recently used first. Lookups and insertions hold the cache's lock; the test
// itself runs outside it, so two threads may compute one key and the first insertion wins.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/CriticalSection.h"

#include <cstdint>

namespace Qelvane::IA {

// A sight query snapped to the grid: what the terrain test is asked and what the cache compares.
struct TVisibilityQueryKey {
  Vector3 Observer;
  Vector3 Target;
  std::int32_t FirstArgument = 0;
  std::int32_t SecondArgument = 0;
  float Range = 0.0f;
  std::uint32_t SecondParameter = 0;
  // Only bits 0 and 1 take part in comparison and hashing.
  std::uint8_t Flags = 0;

  // Builds the key, rounding every coordinate and the range to the 10-unit grid.
  static TVisibilityQueryKey Make(const Vector3 &observer, const Vector3 &target,
                                  std::int32_t firstArgument, std::int32_t secondArgument,
                                  float range, std::uint32_t secondParameter, std::uint8_t flags);
  // The bin-selecting hash.
  std::uint32_t Hash() const;
  bool operator==(const TVisibilityQueryKey &other) const;
};

// v to the nearest multiple of 10, halves away from zero; the largest floats map to +-2^31.
float RoundToSightGrid(float value);

class TVisibilityResultCache {
public:
  static constexpr std::uint32_t kBinCount = 2048;
  static constexpr std::uint32_t kBinSize = 4;

  // The cached answer (1 visible, 0 not), or -1 when the key is absent; a hit becomes the most
  // recent entry of its bin.
  int Find(const TVisibilityQueryKey &key);
  // Keeps the answer unless an equal key is present (then that entry is kept); either way the
  // entry becomes the most recent. A full bin loses its least recently used entry.
  void Insert(const TVisibilityQueryKey &key, bool visible);

private:
  struct TEntry {
    TVisibilityQueryKey Key;
    std::uint8_t Visible;
  };
  struct TBin {
    TEntry Entries[kBinSize];
    std::uint32_t Count = 0;
  };
  // Moves entry `index` of the bin to the front.
  static void MoveToFront(TBin &bin, std::uint32_t index);

  TCriticalSection Lock;
  TBin Bins[kBinCount];
};

} // namespace Qelvane::IA
