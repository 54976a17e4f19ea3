// The plain counted form: a virtual destructor and a count of holders starting at 0, for objects
// that need sharing but never weak observation. Not thread-safe.
#pragma once

#include <cstdint>

namespace Qelvane {

class TObjectWithRefcount {
public:
  TObjectWithRefcount() = default;
  // A copy is a new object without holders.
  TObjectWithRefcount(const TObjectWithRefcount &) {}
  TObjectWithRefcount &operator=(const TObjectWithRefcount &) { return *this; }
  virtual ~TObjectWithRefcount() = default;

  // One more holder.
  void AddRef() { ++RefCount; }
  // One holder less; the last one destroys the object.
  void Release() {
    if (RefCount-- == 1) {
      delete this;
    }
  }
  // Number of holders.
  std::int32_t GetRefCount() const { return RefCount; }

private:
  std::int32_t RefCount = 0;
};

} // namespace Qelvane
