// The key of the path database: start, end and the kind of request. Cached answers and pending
// requests are found under it; the hash spreads start and end separately so that requests from
// one start to many ends fall into different cache rows.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TMapInfo;

struct TPathDatabaseKey {
  float fromX = 0.0f;
  float fromY = 0.0f;
  float toX = 0.0f;
  float toY = 0.0f;
  // Chosen by the caller and passed on to the search.
  std::int32_t kind = 0;

  // Field by field: 0.0 equals -0.0, a not-a-number field never matches.
  friend bool operator==(const TPathDatabaseKey &a, const TPathDatabaseKey &b) {
    return a.fromX == b.fromX && a.fromY == b.fromY && a.toX == b.toX && a.toY == b.toY &&
           a.kind == b.kind;
  }
};

static_assert(sizeof(TPathDatabaseKey) == 20, "the key hashes its bytes: five packed words");

// (djb2(end bytes) >> 16) + (djb2(start bytes) >> 8) + kind, wrapping.
std::uint32_t HashPathDatabaseKey(const TPathDatabaseKey &key);

// The hash and equality the engine's hash maps take for these keys.
struct TPathDatabaseKeyHash {
  std::uint32_t operator()(const TPathDatabaseKey &key) const { return HashPathDatabaseKey(key); }
};
struct TPathDatabaseKeyEqual {
  bool operator()(const TPathDatabaseKey &a, const TPathDatabaseKey &b) const { return a == b; }
};

// Side of the cells requests are snapped to: requests within one cell share their answers.
inline constexpr float kPathDatabaseCell = 52000.0f;

// The key of a request: each point moved to the centre of its cell (capped at the map's extent),
// kept where it was when that centre fails the map's first-layer position test.
TPathDatabaseKey MakePathDatabaseKey(float fromX, float fromY, float toX, float toY,
                                     std::int32_t kind, const TMapInfo &map);

} // namespace Qelvane::IA
