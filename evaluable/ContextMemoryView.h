// A run of values that an evaluation binds in its context for memory-view context getters to hand
// out without copying: a particle slice's field, one value per particle of the batch. The binder
// keeps the object (and the values) alive for the evaluation and names it in the context under
// one of the object-reference type codes, the entry's object being this class's address.
#pragma once

#include "core/runtime/ClassWithVirtualDestructor.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TContextMemoryView : public RTTI::TClassWithVirtualDestructor {
public:
  TContextMemoryView() = default;
  // A view of count values starting at first (contiguous values of the getter's type).
  TContextMemoryView(void *first, std::uint32_t count) : First(first), Count(count) {}

  void *First = nullptr;
  std::uint32_t Count = 0;
};

} // namespace Qelvane::Evaluable
