// The weak block of thread-safe weakly countable objects: an atomic count and the object, made on
// the object's first weak use and kept in one of its fields. The objects' subsystems define how
// it is created and released; here it is only the pooled record.
#pragma once

#include "core/memory/PoolAllocation.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

struct TAddStructForWeakCountableThreadSafe {
  std::atomic<std::int32_t> Count{0};
  void *Object = nullptr;

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TAddStructForWeakCountableThreadSafe)
};

} // namespace Qelvane
