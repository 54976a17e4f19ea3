// A grid of bytes (occupancy, terrain codes) behind the byte-array interface scripts read.
#pragma once

#include "ia/data/Array.h"

namespace Qelvane::IA {

class TByteArray final : public Detail::TGridArray<std::uint8_t, IByteArray> {
public:
  // A width x height array; the cells hold no meaningful value until set.
  TByteArray(std::int32_t width, std::int32_t height) : TGridArray(width, height, 0) {}
  // A width x height array with every cell set to fill.
  TByteArray(std::int32_t width, std::int32_t height, std::uint8_t fill)
      : TGridArray(width, height, fill) {}
};

} // namespace Qelvane::IA
