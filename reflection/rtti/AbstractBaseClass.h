// The counted root of reflected objects and of their meta-classes: the engine's one-word count
// (inline strong count, or a weak-count block once weak pointers observe the object) joined to a
// virtual destructor and a debug description. Such objects are held through refptr and weakptr;
// the last strong reference destroys them.
//
// Reflected objects are shared between threads: a loading thread exports them into the NDF object
// database, any thread finds them there by name, and whichever thread drops the last reference
// destroys them. Their strong count therefore moves with atomic operations (the overloads below
// are what refptr picks for them), and the database hands out a new reference only through
// TryAddStrongReference, which refuses an object whose last reference is already gone. Weak
// pointers to a reflected object are still taken and dropped on one thread at a time.
#pragma once

#include "core/memory/WeakAndRefCountable.h"
#include "core/runtime/ClassWithVirtualDestructor.h"

#include <atomic>
#include <cstdint>

namespace Qelvane::RTTI {

class TWeakAndRefCountableWithVirtualDestructor : public TWeakAndRefCountable,
                                                  public TClassWithVirtualDestructor {};

class TAbstractBaseClass : public TWeakAndRefCountableWithVirtualDestructor {};

namespace Detail {
// The atomic view of the count word (inline count, or the block's address).
inline std::atomic_ref<std::uintptr_t> CountWordOf(TAbstractBaseClass *object) {
  return std::atomic_ref<std::uintptr_t>(object->GetCountWord());
}
} // namespace Detail

// Takes a strong reference, from any thread.
inline void AddStrongReference(TAbstractBaseClass *object) {
  const std::uintptr_t word = Detail::CountWordOf(object).load(std::memory_order_relaxed);
  if ((word & 1) != 0) {
    Detail::CountWordOf(object).fetch_add(2, std::memory_order_relaxed);
  } else {
    std::atomic_ref<std::int32_t>(reinterpret_cast<TAdditionalRefAndWeakCount *>(word)->Strong)
        .fetch_add(2, std::memory_order_relaxed);
  }
}

// Drops a strong reference, from any thread; the thread that drops the last one destroys the
// object.
inline void ReleaseStrongReference(TAbstractBaseClass *object) {
  std::uintptr_t &word = object->GetCountWord();
  const std::uintptr_t current = Detail::CountWordOf(object).load(std::memory_order_relaxed);
  if ((current & 1) != 0) {
    if (Detail::CountWordOf(object).fetch_sub(2, std::memory_order_acq_rel) - 2 <= 1) {
      // An inline count has no destruction watchers; the word is not read again, since a
      // look-up may still be testing it until the object leaves the database.
      delete object;
    }
  } else {
    auto *block = reinterpret_cast<TAdditionalRefAndWeakCount *>(current);
    if (std::atomic_ref<std::int32_t>(block->Strong).fetch_sub(2, std::memory_order_acq_rel) - 2 <=
        1) {
      DestroyOnLastReference(object, &word);
    }
  }
}

// Takes a strong reference only while the object still has one; false (nothing taken) once its
// last reference was dropped, when its destruction may already be under way.
bool TryAddStrongReference(TAbstractBaseClass *object);

} // namespace Qelvane::RTTI
