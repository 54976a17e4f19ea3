// A 32-bit count changed under its own critical section, for counts that are read together with
// other state under the same lock.
#pragma once

#include "core/runtime/CriticalSection.h"

#include <cstdint>

namespace Qelvane {

struct LockedCounter {
  TCriticalSection Section;
  std::int32_t Count = 0;

  // Adds one under the section; returns the new count.
  std::int32_t Increment() {
    TScopedLock lock(Section);
    return ++Count;
  }

  // Subtracts one under the section; returns the new count.
  std::int32_t Decrement() {
    TScopedLock lock(Section);
    return --Count;
  }

  // The count read under the section.
  std::int32_t Get() {
    TScopedLock lock(Section);
    return Count;
  }
};

} // namespace Qelvane
