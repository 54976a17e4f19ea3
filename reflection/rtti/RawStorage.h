// A block of bytes owned by value: a byte count and a heap block of exactly that many bytes (no
// block when empty). Data objects keep opaque payloads (index and vertex streams, packed tables)
// in it, and atoms carry it whole, so copies are deep and equality compares the bytes.
#pragma once

#include "core/memory/Allocator.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace Qelvane {

template <class A> class TRawStorageTmpl {
  using Traits = std::allocator_traits<A>;

public:
  // Empty: no block.
  TRawStorageTmpl() = default;
  // A copy of count bytes from data.
  TRawStorageTmpl(const void *data, std::uint32_t count) { Assign(data, count); }
  // A deep copy.
  TRawStorageTmpl(const TRawStorageTmpl &other) { Assign(other.Bytes, other.Count); }
  // Takes the other's block; the other becomes empty.
  TRawStorageTmpl(TRawStorageTmpl &&other) noexcept
      : Count(std::exchange(other.Count, 0)), Bytes(std::exchange(other.Bytes, nullptr)) {}
  ~TRawStorageTmpl() { FreeBlock(); }

  // A deep copy of the other's bytes.
  TRawStorageTmpl &operator=(const TRawStorageTmpl &other) {
    if (&other != this) {
      Assign(other.Bytes, other.Count);
    }
    return *this;
  }
  TRawStorageTmpl &operator=(TRawStorageTmpl &&other) noexcept {
    if (&other != this) {
      FreeBlock();
      Count = std::exchange(other.Count, 0);
      Bytes = std::exchange(other.Bytes, nullptr);
    }
    return *this;
  }

  // Replaces the contents by a copy of count bytes (the source may lie in this storage: it is
  // copied before the old block goes).
  void Assign(const void *data, std::uint32_t count) {
    unsigned char *block = count != 0 ? Allocate(count) : nullptr;
    if (count != 0) {
      std::memcpy(block, data, count);
    }
    FreeBlock();
    Bytes = block;
    Count = count;
  }

  // Sets the byte count: the first bytes are kept, new bytes are zero; 0 frees the block.
  void Resize(std::uint32_t count) {
    if (count == Count) {
      return;
    }
    unsigned char *block = count != 0 ? Allocate(count) : nullptr;
    if (count != 0) {
      const std::uint32_t kept = count < Count ? count : Count;
      if (kept != 0) {
        std::memcpy(block, Bytes, kept);
      }
      std::memset(block + kept, 0, count - kept);
    }
    FreeBlock();
    Bytes = block;
    Count = count;
  }

  std::uint32_t GetSize() const { return Count; }
  bool IsEmpty() const { return Count == 0; }
  const unsigned char *GetData() const { return Bytes; }
  unsigned char *GetData() { return Bytes; }

  void Swap(TRawStorageTmpl &other) noexcept {
    std::swap(Count, other.Count);
    std::swap(Bytes, other.Bytes);
  }

  // The same object, or equal counts and equal bytes.
  friend bool operator==(const TRawStorageTmpl &a, const TRawStorageTmpl &b) {
    return &a == &b ||
           (a.Count == b.Count && (a.Count == 0 || std::memcmp(a.Bytes, b.Bytes, a.Count) == 0));
  }

private:
  static unsigned char *Allocate(std::uint32_t count) {
    A allocator;
    return Traits::allocate(allocator, count);
  }
  void FreeBlock() {
    if (Bytes != nullptr) {
      A allocator;
      Traits::deallocate(allocator, Bytes, Count);
      Bytes = nullptr;
    }
  }

  std::uint32_t Count = 0;
  unsigned char *Bytes = nullptr;
};

// The byte storage of data objects and atoms.
using TRawByteStorage = TRawStorageTmpl<allocator<unsigned char>>;

} // namespace Qelvane
