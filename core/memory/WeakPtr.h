// The weak pointer of counted objects: a pointer to the object's pooled count block, which the
// object creates on its first weak use and detaches when it dies. A weak pointer never keeps its
// object alive; it reads as null once the object is destroyed, and a refptr made from it is then
// null. The last weak holder of a live object folds the count back into the object's word; the
// last one of a dead object frees the block. Not thread-safe.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/WeakAndRefCountable.h"

#include <cstddef>
#include <utility>

namespace Qelvane {

template <class T> class weakptr {
public:
  weakptr() noexcept = default;
  weakptr(std::nullptr_t) noexcept {}
  // Observes the object (null allowed).
  weakptr(T *object) {
    if (object != nullptr) {
      std::uintptr_t *word = &object->GetCountWord();
      Block = AcquireWeakCountBlock(word);
      Block->SetCountWord(word);
    }
  }
  weakptr(const refptr<T> &object) : weakptr(object.Get()) {}
  // A copy of a weak pointer to a destroyed object is null.
  weakptr(const weakptr &other) { CopyFrom(other.Block); }
  weakptr(weakptr &&other) noexcept : Block(std::exchange(other.Block, nullptr)) {}
  ~weakptr() { Release(); }

  weakptr &operator=(const weakptr &other) {
    if (this != &other) {
      TAdditionalRefAndWeakCount *old = std::exchange(Block, nullptr);
      CopyFrom(other.Block);
      Release(old);
    }
    return *this;
  }
  weakptr &operator=(weakptr &&other) noexcept {
    if (this != &other) {
      Release(std::exchange(Block, std::exchange(other.Block, nullptr)));
    }
    return *this;
  }
  weakptr &operator=(std::nullptr_t) {
    Release(std::exchange(Block, nullptr));
    return *this;
  }

  // The object while it lives, else null.
  T *Get() const {
    std::uintptr_t *word = Block != nullptr ? Block->GetCountWord() : nullptr;
    return word != nullptr ? static_cast<T *>(TWeakAndRefCountable::FromCountWord(word)) : nullptr;
  }
  // A strong reference to the object, or null when it is gone.
  refptr<T> Lock() const { return refptr<T>(Get()); }
  // True when the pointer refers to a live object.
  explicit operator bool() const { return Get() != nullptr; }
  // The count block held, or null.
  TAdditionalRefAndWeakCount *GetBlock() const { return Block; }

  // Weak pointers are equal when they observe the same object (a dead one counts as null).
  friend bool operator==(const weakptr &a, const weakptr &b) { return a.Get() == b.Get(); }
  friend bool operator==(const weakptr &a, const T *b) { return a.Get() == b; }

private:
  void CopyFrom(TAdditionalRefAndWeakCount *other) {
    std::uintptr_t *word = other != nullptr ? other->GetCountWord() : nullptr;
    if (word != nullptr) {
      Block = AcquireWeakCountBlock(word);
    }
  }
  static void Release(TAdditionalRefAndWeakCount *block) {
    if (block == nullptr) {
      return;
    }
    std::uintptr_t *word = block->GetCountWord();
    if (word == nullptr) {
      if (--block->Weak == 0) {
        delete block;
      }
    } else if (block->Weak < 2) {
      ReleaseWeakCountBlock(word);
    } else {
      --block->Weak;
    }
  }
  void Release() { Release(std::exchange(Block, nullptr)); }

  TAdditionalRefAndWeakCount *Block = nullptr;
};

// Position of the first weak pointer of a vector whose target is the object (a dead target counts
// as null), or the vector's size when none.
template <class Vector, class T>
std::uint32_t FindWeakPtr(const Vector &pointers, const T *target) {
  std::uint32_t i = 0;
  while (i < pointers.size() && !(pointers[i] == target)) {
    ++i;
  }
  return i;
}

// Removes the first weak pointer whose target is the object: the last element takes its place (the
// order of the others is not kept) and the removed weak reference is released. False when none.
template <class Vector, class T> bool RemoveWeakPtr(Vector &pointers, const T *target) {
  const std::uint32_t i = FindWeakPtr(pointers, target);
  if (i == pointers.size()) {
    return false;
  }
  std::swap(pointers[i], pointers[pointers.size() - 1]);
  pointers.pop_back();
  return true;
}

} // namespace Qelvane
