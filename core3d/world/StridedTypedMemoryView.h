// A typed view of records that lie a fixed number of bytes apart inside larger caller records, so
// that a query can read segments from, and write results into, the caller's own structures
// (particles, projectiles) without copying them into arrays of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Qelvane {

template <class T> class TStridedTypedMemoryView {
public:
  TStridedTypedMemoryView() = default;
  // count records, the first at first, each stride bytes after the previous one.
  TStridedTypedMemoryView(T *first, std::uint32_t count, std::uint32_t stride)
      : First(reinterpret_cast<TByte *>(first)), Count(count), Stride(stride) {}
  // A view of a plain array.
  TStridedTypedMemoryView(T *first, std::uint32_t count)
      : TStridedTypedMemoryView(first, count, static_cast<std::uint32_t>(sizeof(T))) {}

  std::uint32_t GetCount() const { return Count; }
  std::uint32_t GetStride() const { return Stride; }
  // The index-th record; the caller keeps index below GetCount.
  T &operator[](std::uint32_t index) const {
    return *reinterpret_cast<T *>(First + static_cast<std::size_t>(index) * Stride);
  }

private:
  using TByte = std::conditional_t<std::is_const_v<T>, const std::byte, std::byte>;
  TByte *First = nullptr;
  std::uint32_t Count = 0;
  std::uint32_t Stride = 0;
};

} // namespace Qelvane
