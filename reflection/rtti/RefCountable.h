// The plain counted objects of the reflection layer: property descriptors and atoms are shared
// through refptr but never observed weakly, and an atom graph or a descriptor table belongs to one
// thread while its counts change. Their count is therefore a plain integer that starts at 0 and
// moves by 1; the last release destroys the object through its virtual destructor.
#pragma once

#include "core/memory/WeakAndRefCountable.h"
#include "core/runtime/ClassWithVirtualDestructor.h"

#include <cstdint>

namespace Qelvane {

class TRefCountable : public TSafeCountable {
public:
  // A new object: no holder yet.
  TRefCountable() = default;
  // A copy is a new object: its count starts afresh.
  TRefCountable(const TRefCountable &) : TSafeCountable() {}
  // Assignment never touches the count.
  TRefCountable &operator=(const TRefCountable &) { return *this; }

  // Number of holders.
  std::int32_t GetRefCount() const { return RefCount; }

private:
  friend void AddStrongReference(TRefCountable *object);
  friend void ReleaseStrongReference(TRefCountable *object);

  std::int32_t RefCount = 0;
};

// One more holder (refptr's hook).
inline void AddStrongReference(TRefCountable *object) {
  ++object->RefCount;
}

// One holder less; the last one destroys the object (refptr's hook).
inline void ReleaseStrongReference(TRefCountable *object) {
  if (--object->RefCount == 0) {
    delete object;
  }
}

namespace RTTI {

// A plain counted object that also describes itself in diagnostics.
class TRefCountableWithVirtualDestructor : public TRefCountable,
                                           public TClassWithVirtualDestructor {};

} // namespace RTTI

} // namespace Qelvane
