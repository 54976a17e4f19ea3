#include "core/memory/ElementArrays.h"

namespace Qelvane {

namespace {

void *AllocateElementArray(std::size_t n, std::size_t elementSize) {
  std::size_t bytes;
  if (__builtin_mul_overflow(n, elementSize, &bytes)) {
    ThrowBadAlloc(n);
  }
  return Qelvane_mallocOrThrow(AllocationKindStandard, bytes, Domain::DefaultDomain());
}

} // namespace

void *AllocateArray16(std::size_t n) { return AllocateElementArray(n, 16); }

void *AllocateArrayOf40(std::size_t n) { return AllocateElementArray(n, 40); }

} // namespace Qelvane
