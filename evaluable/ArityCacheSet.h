// One set of per-arity caches: the cache for each child count from 0 to 9, owned here. The global
// evaluable cache keeps two sets, the live nodes and those typed since the last collection, and
// picks a set's cache by the request's child count.
#pragma once

#include "evaluable/CacheForOneArity.h"

#include <cstdint>
#include <memory>

namespace Qelvane::Evaluable {

class TArityCacheSet {
public:
  // Gives the set ten new empty caches, destroying those it held.
  void Build();
  // The cache of a child count (at most 9); null before Build.
  TBaseCacheForOneArity *operator[](std::uint32_t childCount) const {
    return Caches[childCount].get();
  }

private:
  std::unique_ptr<TBaseCacheForOneArity> Caches[ArityCacheCount];
};

} // namespace Qelvane::Evaluable
