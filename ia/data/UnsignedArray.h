// A grid of unsigned 32-bit values (counts, indices) behind the unsigned-array interface scripts
// read.
#pragma once

#include "ia/data/Array.h"

namespace Qelvane::IA {

class TUnsignedArray final : public Detail::TGridArray<std::uint32_t, IUnsignedArray> {
public:
  // A zero-filled width x height array.
  TUnsignedArray(std::int32_t width, std::int32_t height) : TGridArray(width, height, 0) {}
};

} // namespace Qelvane::IA
