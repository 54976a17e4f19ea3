// Scratch rows of the resampling kernels: on the calling thread's stack while they are small, from
// the thread's stack-based allocator otherwise (never from the general heap), and given back
// when the kernel returns or throws.
#pragma once

#include "core/memory/StackBasedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Qelvane::ImageResampling {

class TResampleScratch {
public:
  // Stack bytes of a scratch: rows up to about 16 KiB stay on the stack.
  static constexpr std::size_t kStackBytes = 16416;
  // Slack for aligning a row inside the stack storage.
  static constexpr std::size_t kAlignmentSlack = 15;

  // Room for `bytes` bytes, 16-byte aligned; throws std::bad_alloc when there is none.
  explicit TResampleScratch(std::size_t bytes)
      : Buffer(bytes + kAlignmentSlack <= kStackBytes ? Local : nullptr, Checked(bytes)) {}
  TResampleScratch(const TResampleScratch &) = delete;
  TResampleScratch &operator=(const TResampleScratch &) = delete;

  void *GetData() const { return Buffer.GetData(); }

private:
  static std::uint32_t Checked(std::size_t bytes) {
    if (bytes > UINT32_MAX - kAlignmentSlack) {
      throw std::bad_alloc();
    }
    return std::uint32_t(bytes);
  }

  alignas(16) unsigned char Local[kStackBytes];
  TStackBasedBuffer Buffer;
};

} // namespace Qelvane::ImageResampling
