// The one-word count of the engine's counted objects. Most long-lived objects (streams, resources,
// reflected objects) are owned through refptr and observed through weakptr and weak containers.
// The word right after the virtual table holds either an odd inline strong count (2 x count + 1; a
// new object holds 1, no reference yet) or, while weak holders exist, the address of a pooled
// TAdditionalRefAndWeakCount block that carries the strong count, the weak count and the link back
// to the object. Objects that are never weakly referenced pay one word and no allocation.
//
// None of this is thread-safe: counts change with plain arithmetic, on one thread at a time.
#pragma once

#include "core/memory/PoolAllocation.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

// Root of the counted forms: the virtual destructor through which the last reference destroys.
class TSafeCountable {
public:
  TSafeCountable() = default;
  virtual ~TSafeCountable() = default;
  TSafeCountable(const TSafeCountable &) = default;
  TSafeCountable &operator=(const TSafeCountable &) = default;
};

// The separate count block, alive while weak holders exist.
struct TAdditionalRefAndWeakCount {
  // Bit 0 of the link: destruction watchers are registered for the object.
  static constexpr std::uintptr_t WatchedFlag = 1;
  // Bit 1 of the link: kept across every link update; nothing here sets or reads it.
  static constexpr std::uintptr_t SecondFlag = 2;
  static constexpr std::uintptr_t FlagMask = 3;

  // Strong count in steps of 2.
  std::int32_t Strong;
  // Weak pointers and watcher registrations.
  std::int32_t Weak;
  // Address of the object's count word with the two flags in its low bits; the address part is 0
  // once the object is destroyed.
  std::uintptr_t Link;

  // The object's count word, or null once the object is destroyed.
  std::uintptr_t *GetCountWord() const {
    return reinterpret_cast<std::uintptr_t *>(Link & ~FlagMask);
  }
  // Points the link at a count word, keeping the flags.
  void SetCountWord(std::uintptr_t *word) {
    Link = reinterpret_cast<std::uintptr_t>(word) | (Link & FlagMask);
  }

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TAdditionalRefAndWeakCount)
};

class TWeakAndRefCountable : public TSafeCountable {
public:
  // A new object: no reference yet.
  TWeakAndRefCountable() = default;
  // A copy is a new object: its count starts afresh.
  TWeakAndRefCountable(const TWeakAndRefCountable &) : TSafeCountable() {}
  // Assignment never touches the count.
  TWeakAndRefCountable &operator=(const TWeakAndRefCountable &) { return *this; }
  // Tells the destruction watchers, then detaches the count block: weak pointers see a destroyed
  // object, and the last of them frees the block.
  ~TWeakAndRefCountable() override;

  // The count word (odd: inline count; even: the block's address).
  std::uintptr_t &GetCountWord() { return CountWord; }
  std::uintptr_t GetCountWordValue() const { return CountWord; }
  // The count block, or null while the count is inline.
  TAdditionalRefAndWeakCount *GetCountBlock() const {
    return (CountWord & 1) != 0 ? nullptr
                                : reinterpret_cast<TAdditionalRefAndWeakCount *>(CountWord);
  }
  // Number of strong references.
  std::int32_t GetStrongCount() const;

  // The object whose count word this is.
  static TWeakAndRefCountable *FromCountWord(std::uintptr_t *word);

private:
  std::uintptr_t CountWord = 1;
};

// Takes a strong reference (count + 2, inline or in the block).
inline void AddStrongReference(TWeakAndRefCountable *object) {
  std::uintptr_t &word = object->GetCountWord();
  if ((word & 1) != 0) {
    word += 2;
  } else {
    reinterpret_cast<TAdditionalRefAndWeakCount *>(word)->Strong += 2;
  }
}

// Destroys an object whose last strong reference went: destruction watchers first when the word
// holds a block, then the virtual destructor.
void DestroyOnLastReference(TWeakAndRefCountable *object, std::uintptr_t *word);

// Drops a strong reference (count - 2); the object is destroyed when none is left.
inline void ReleaseStrongReference(TWeakAndRefCountable *object) {
  std::uintptr_t &word = object->GetCountWord();
  if ((word & 1) != 0) {
    word -= 2;
    if (word <= 1) {
      DestroyOnLastReference(object, &word);
    }
  } else {
    auto *block = reinterpret_cast<TAdditionalRefAndWeakCount *>(word);
    block->Strong -= 2;
    if (block->Strong <= 1) {
      DestroyOnLastReference(object, &word);
    }
  }
}

// The object's count block, made from its inline count on the first weak use (strong count kept,
// weak count 1, link 0); later calls add 1 to the weak count.
TAdditionalRefAndWeakCount *AcquireWeakCountBlock(std::uintptr_t *word);

// Drops one weak count of the object's block; at 0 the strong count goes back inline into the word
// and the block back to its pool.
void ReleaseWeakCountBlock(std::uintptr_t *word);

} // namespace Qelvane
