// The list atom (type code 17): an ordered list of element atoms. Every sequence container of
// the engine (evector, sets, in-situ vectors) travels as one.
#pragma once

#include "reflection/rtti/ContainerAtom.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstddef>

namespace Qelvane::RTTI {

class TVectorAtom final : public TContainerAtom<TVectorAtom, TAtomRef, TypeCode::List> {
public:
  using TContainerAtom::TContainerAtom;

  static void *operator new(std::size_t size);
  static void operator delete(void *block) noexcept;
  static void *operator new(std::size_t, void *where) noexcept { return where; }
  static void operator delete(void *, void *) noexcept {}
};

} // namespace Qelvane::RTTI
