// Scratch memory of the FFT entry points: carved from the caller's stack while the block and its
// alignment slack fit in 16,416 bytes (16 KB of elements and a little), else a block of the
// calling thread's stack-based allocator, given back on every way out of the call, exceptions
// included. Either way 16-byte aligned. Only the FFT library's own .cpp files include this
// header.
#pragma once

#include "core/memory/StackBasedAllocator.h"

#include <cstdint>

namespace Qelvane::FftDetail {

class TFftScratch {
public:
  // Stack room: a scratch of S bytes stays on the stack while S + 15 fits (S up to 16,401), so
  // the four-lane entries keep it there up to 512 elements, the one-lane ones up to 2048.
  static constexpr std::uint32_t StackBytes = 16416;

  explicit TFftScratch(std::uint32_t bytes)
      : Buffer(bytes + 15 <= StackBytes ? OnStack : nullptr, bytes) {}
  TFftScratch(const TFftScratch &) = delete;
  TFftScratch &operator=(const TFftScratch &) = delete;

  // The scratch's elements.
  template <class T> T *Get() const { return static_cast<T *>(Buffer.GetData()); }

private:
  alignas(16) unsigned char OnStack[StackBytes];
  TStackBasedBuffer Buffer;
};

} // namespace Qelvane::FftDetail
