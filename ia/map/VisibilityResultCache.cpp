#include "ia/map/VisibilityResultCache.h"

#include <cstring>
#include <limits>

namespace Qelvane::IA {
namespace {

// The grid of the cache's keys, in world units.
constexpr float kSightGrid = 10.0f;
constexpr std::uint32_t kSightFlagMask = 3;

std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

std::uint32_t DjbHash(const Vector3 &point) {
  unsigned char bytes[12];
  std::memcpy(bytes, &point.x, 4);
  std::memcpy(bytes + 4, &point.y, 4);
  std::memcpy(bytes + 8, &point.z, 4);
  std::uint32_t hash = 5381;
  for (const unsigned char byte : bytes) {
    hash = hash * 33 + byte;
  }
  return hash;
}

} // namespace

float RoundToSightGrid(float value) {
  // The extremes would overflow the integer step; they map to the bounds of a 32-bit integer.
  if (value == std::numeric_limits<float>::max()) {
    return 2147483648.0f;
  }
  if (value == -std::numeric_limits<float>::max()) {
    return -2147483648.0f;
  }
  const float scaled = value * 0.1f;
  const float shifted = scaled > 0.0f ? scaled + 0.5f : scaled - 0.5f;
  // Out of the integer's range (and NaN) the value is kept as it is: nothing to snap.
  if (!(shifted > -2147483648.0f && shifted < 2147483648.0f)) {
    return value;
  }
  return static_cast<float>(static_cast<std::int32_t>(shifted)) * kSightGrid;
}

TVisibilityQueryKey TVisibilityQueryKey::Make(const Vector3 &observer, const Vector3 &target,
                                              std::int32_t firstArgument,
                                              std::int32_t secondArgument, float range,
                                              std::uint32_t secondParameter, std::uint8_t flags) {
  TVisibilityQueryKey key;
  key.Observer = Vector3{RoundToSightGrid(observer.x), RoundToSightGrid(observer.y),
                         RoundToSightGrid(observer.z)};
  key.Target =
      Vector3{RoundToSightGrid(target.x), RoundToSightGrid(target.y), RoundToSightGrid(target.z)};
  key.FirstArgument = firstArgument;
  key.SecondArgument = secondArgument;
  key.Range = RoundToSightGrid(range);
  key.SecondParameter = secondParameter;
  key.Flags = flags;
  return key;
}

std::uint32_t TVisibilityQueryKey::Hash() const {
  const std::uint32_t o = DjbHash(Observer);
  const std::uint32_t t = DjbHash(Target);
  std::uint32_t h = t ^ (o >> 28) ^ (o << 4);
  h = (h >> 28) ^ static_cast<std::uint32_t>(FirstArgument) ^ (h << 4);
  h = (h >> 28) ^ static_cast<std::uint32_t>(SecondArgument) ^ (h << 4);
  const std::uint32_t range = BitsOf(Range);
  std::uint32_t p = (range >> 28) ^ (range << 4) ^ SecondParameter;
  p = (Flags & 1u) ^ (p >> 28) ^ (p << 4);
  p = (((Flags & 2u) ^ (p >> 27)) >> 1) ^ (p << 4);
  return p ^ (h >> 28) ^ (h << 4);
}

bool TVisibilityQueryKey::operator==(const TVisibilityQueryKey &other) const {
  return BitsOf(Observer.x) == BitsOf(other.Observer.x) &&
         BitsOf(Observer.y) == BitsOf(other.Observer.y) &&
         BitsOf(Observer.z) == BitsOf(other.Observer.z) &&
         BitsOf(Target.x) == BitsOf(other.Target.x) && BitsOf(Target.y) == BitsOf(other.Target.y) &&
         BitsOf(Target.z) == BitsOf(other.Target.z) && FirstArgument == other.FirstArgument &&
         SecondArgument == other.SecondArgument && BitsOf(Range) == BitsOf(other.Range) &&
         SecondParameter == other.SecondParameter &&
         (Flags & kSightFlagMask) == (other.Flags & kSightFlagMask);
}

void TVisibilityResultCache::MoveToFront(TBin &bin, std::uint32_t index) {
  const TEntry entry = bin.Entries[index];
  for (std::uint32_t k = index; k > 0; --k) {
    bin.Entries[k] = bin.Entries[k - 1];
  }
  bin.Entries[0] = entry;
}

int TVisibilityResultCache::Find(const TVisibilityQueryKey &key) {
  TBin &bin = Bins[key.Hash() % kBinCount];
  TScopedLock lock(Lock);
  for (std::uint32_t i = 0; i < bin.Count; ++i) {
    if (bin.Entries[i].Key == key) {
      MoveToFront(bin, i);
      return bin.Entries[0].Visible;
    }
  }
  return -1;
}

void TVisibilityResultCache::Insert(const TVisibilityQueryKey &key, bool visible) {
  TBin &bin = Bins[key.Hash() % kBinCount];
  TScopedLock lock(Lock);
  for (std::uint32_t i = 0; i < bin.Count; ++i) {
    if (bin.Entries[i].Key == key) {
      MoveToFront(bin, i);
      return;
    }
  }
  if (bin.Count < kBinSize) {
    ++bin.Count;
  }
  bin.Entries[bin.Count - 1] = TEntry{key, static_cast<std::uint8_t>(visible ? 1 : 0)};
  MoveToFront(bin, bin.Count - 1);
}

} // namespace Qelvane::IA
