// One complex value of four sequences, the element of every four-lane FFT of the water height
// field: the four real parts, then the four imaginary parts, each group one SSE register. Keeping
// the parts apart lets a complex operation act on four sequences with plain vector arithmetic and
// no shuffles; lane j of every element belongs to sequence j, and the lanes never mix.
#pragma once

#include "core/memory/Allocator.h"

#include <vector>

namespace Qelvane {

struct alignas(16) TFftQuadComplex {
  float re[4];
  float im[4];
};

static_assert(sizeof(TFftQuadComplex) == 32 && alignof(TFftQuadComplex) == 16);

// One complex value of one sequence, the element of the one-lane natural-order transforms: real
// part, then imaginary part.
struct TFftComplex {
  float re;
  float im;
};

static_assert(sizeof(TFftComplex) == 8);

// A 16-byte aligned array of four-lane elements, as every kernel needs it.
using TFftQuadVector = std::vector<TFftQuadComplex, allocator<TFftQuadComplex>>;

} // namespace Qelvane
