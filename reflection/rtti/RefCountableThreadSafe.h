// Counted objects that several threads hold at once: the count moves by 1 with atomic operations,
// and the holder whose release brings it to 0 destroys the object through its virtual destructor.
// Atoms can carry such objects (plain pointer or counted reference) for code that shares them
// between threads.
#pragma once

#include "core/memory/WeakAndRefCountable.h"
#include "core/runtime/ClassWithVirtualDestructor.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TRefCountableThreadSafe : public TSafeCountable {
public:
  // A new object: no holder yet.
  TRefCountableThreadSafe() = default;
  // A copy is a new object: its count starts afresh.
  TRefCountableThreadSafe(const TRefCountableThreadSafe &) : TSafeCountable() {}
  // Assignment never touches the count.
  TRefCountableThreadSafe &operator=(const TRefCountableThreadSafe &) { return *this; }

  // Number of holders (a snapshot).
  std::int32_t GetRefCount() const { return RefCount.load(std::memory_order_acquire); }

private:
  friend void AddStrongReference(TRefCountableThreadSafe *object);
  friend void ReleaseStrongReference(TRefCountableThreadSafe *object);

  std::atomic<std::int32_t> RefCount{0};
};

// One more holder (refptr's hook), from any thread.
inline void AddStrongReference(TRefCountableThreadSafe *object) {
  object->RefCount.fetch_add(1, std::memory_order_relaxed);
}

// One holder less; the last one destroys the object (refptr's hook), from any thread.
inline void ReleaseStrongReference(TRefCountableThreadSafe *object) {
  if (object->RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete object;
  }
}

namespace RTTI {

// A thread-safe counted object that also describes itself in diagnostics.
class TRefCountableThreadSafeWithVirtualDestructor : public TRefCountableThreadSafe,
                                                     public TClassWithVirtualDestructor {};

// The root of reflected plain classes that carry no virtual table; atoms and expressions hand
// them around as plain pointers.
class TClassWithoutVirtualDestructor {};

} // namespace RTTI

} // namespace Qelvane
