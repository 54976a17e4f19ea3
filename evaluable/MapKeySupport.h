// What the typed lookup maps of the expression language share: the key types (int, unsigned,
// float, narrow string), how keys are hashed and matched, the view of the keys a data-side map
// hands to a factory, and the report of a key the data forgot. Float keys hash by bit pattern
// with -0.0 taken as +0.0 and match as floats, so -0.0 finds 0.0 and a NaN never matches. A key
// absent from a map yields the value type's default and is reported once per map and key, so a
// data error reaches the designer without stopping the game.
#pragma once

#include "core/runtime/HashWrap.h"
#include "core/runtime/QelString.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// Hash of map keys: the default hash, with -0.0 hashed as +0.0 for floats.
template <class K> struct TMapKeyHash : HashWrap::default_hash<K> {};
template <> struct TMapKeyHash<float> {
  std::uint32_t operator()(float key) const {
    return HashWrap::default_hash<float>()(key == 0.0f ? 0.0f : key);
  }
};

// The keys handed to a map factory: the first key, the count, and the bytes from one key to the
// next (keys sit in the data-side map's entries, beside their expressions).
struct TMapKeyView {
  const void *First = nullptr;
  std::uint32_t Count = 0;
  std::uint32_t Stride = 0;

  // Key j.
  template <class K> const K &Get(std::uint32_t j) const {
    return *reinterpret_cast<const K *>(static_cast<const unsigned char *>(First) +
                                        std::size_t(j) * Stride);
  }
};

// The key as the report prints it.
TQelString<char> FormatMapKey(std::int32_t key);
TQelString<char> FormatMapKey(std::uint32_t key);
TQelString<char> FormatMapKey(float key);
TQelString<char> FormatMapKey(const TQelString<char> &key);

// Reports, through the assertion report, that the key is not in the map; once per map and key
// text for the map's life.
void ReportAbsentMapKey(const void *map, const TQelString<char> &keyText);
// Forgets the keys reported for a map (its destructor calls it).
void ForgetAbsentMapKeys(const void *map);

} // namespace Qelvane::Evaluable
