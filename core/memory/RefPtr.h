// The intrusive counted pointer of the engine's counted objects (TWeakAndRefCountable and its
// descendants): a single pointer; taking a reference adds 2 to the object's count word (or to its
// count block), releasing subtracts 2, and the last release destroys the object through its
// virtual destructor. Not thread-safe: a refptr and its object are used on one thread at a time.
#pragma once

#include "core/memory/WeakAndRefCountable.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Qelvane {

template <class T> class refptr {
public:
  refptr() noexcept = default;
  refptr(std::nullptr_t) noexcept {}
  // Takes a reference on the object (null allowed).
  refptr(T *object) : Object(object) { Acquire(Object); }
  refptr(const refptr &other) : Object(other.Object) { Acquire(Object); }
  refptr(refptr &&other) noexcept : Object(std::exchange(other.Object, nullptr)) {}
  // From a counted pointer to a derived class.
  template <class U> refptr(const refptr<U> &other) : Object(other.Get()) { Acquire(Object); }
  // Releases the reference.
  ~refptr() { Release(Object); }

  // Takes a reference on the new object, then releases the old one; the same object does nothing.
  refptr &operator=(T *object) {
    if (object != Object) {
      Acquire(object);
      Release(std::exchange(Object, object));
    }
    return *this;
  }
  refptr &operator=(const refptr &other) { return *this = other.Object; }
  refptr &operator=(refptr &&other) noexcept {
    if (this != &other) {
      Release(std::exchange(Object, std::exchange(other.Object, nullptr)));
    }
    return *this;
  }
  refptr &operator=(std::nullptr_t) {
    Release(std::exchange(Object, nullptr));
    return *this;
  }

  // The object, or null.
  T *Get() const { return Object; }
  T *operator->() const { return Object; }
  T &operator*() const { return *Object; }
  explicit operator bool() const { return Object != nullptr; }

  friend bool operator==(const refptr &a, const refptr &b) { return a.Object == b.Object; }
  friend bool operator==(const refptr &a, const T *b) { return a.Object == b; }
  friend bool operator==(const refptr &a, std::nullptr_t) { return a.Object == nullptr; }

private:
  // A reference to a constant object still counts on the object's count word.
  static void Acquire(T *object) {
    if (object != nullptr) {
      AddStrongReference(const_cast<std::remove_const_t<T> *>(object));
    }
  }
  static void Release(T *object) {
    if (object != nullptr) {
      ReleaseStrongReference(const_cast<std::remove_const_t<T> *>(object));
    }
  }

  T *Object = nullptr;
};

} // namespace Qelvane
