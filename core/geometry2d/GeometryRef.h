// The counted reference of the plane geometry's shared objects (graph vertices, edges and graphs,
// decomposition regions and slabs, packed rectangles). Those objects carry a plain 32-bit count of
// holders starting at 0 and are used by one thread at a time; the last holder to let go destroys
// the object (through its virtual destructor where it has one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Qelvane {

// The count that a shared geometry object embeds; Derived is the class deleted at zero.
template <class Derived> class TGeometryCounted {
public:
  // One more holder.
  void AddReference() { ++ReferenceCount; }
  // One holder less; the last one deletes the object.
  void ReleaseReference() {
    if (--ReferenceCount == 0) {
      delete static_cast<Derived *>(this);
    }
  }
  std::int32_t GetReferenceCount() const { return ReferenceCount; }

protected:
  TGeometryCounted() = default;
  ~TGeometryCounted() = default;
  TGeometryCounted(const TGeometryCounted &) = delete;
  TGeometryCounted &operator=(const TGeometryCounted &) = delete;

private:
  std::int32_t ReferenceCount = 0;
};

template <class T> class TGeometryRef {
public:
  TGeometryRef() noexcept = default;
  TGeometryRef(std::nullptr_t) noexcept {}
  // Takes a reference on the object (null allowed).
  TGeometryRef(T *object) : Object(object) {
    if (Object != nullptr) {
      Object->AddReference();
    }
  }
  TGeometryRef(const TGeometryRef &other) : TGeometryRef(other.Object) {}
  TGeometryRef(TGeometryRef &&other) noexcept : Object(std::exchange(other.Object, nullptr)) {}
  ~TGeometryRef() { Reset(); }

  TGeometryRef &operator=(const TGeometryRef &other) { return *this = other.Object; }
  TGeometryRef &operator=(TGeometryRef &&other) noexcept {
    if (this != &other) {
      T *old = std::exchange(Object, std::exchange(other.Object, nullptr));
      if (old != nullptr) {
        old->ReleaseReference();
      }
    }
    return *this;
  }
  // Takes a reference on the new object, then lets the old one go.
  TGeometryRef &operator=(T *object) {
    if (object != nullptr) {
      object->AddReference();
    }
    T *old = std::exchange(Object, object);
    if (old != nullptr) {
      old->ReleaseReference();
    }
    return *this;
  }
  // Lets the object go.
  void Reset() {
    if (T *old = std::exchange(Object, nullptr)) {
      old->ReleaseReference();
    }
  }

  T *Get() const { return Object; }
  T *operator->() const { return Object; }
  T &operator*() const { return *Object; }
  explicit operator bool() const { return Object != nullptr; }
  friend bool operator==(const TGeometryRef &a, const TGeometryRef &b) { return a.Object == b.Object; }
  friend bool operator==(const TGeometryRef &a, const T *b) { return a.Object == b; }

private:
  T *Object = nullptr;
};

} // namespace Qelvane
