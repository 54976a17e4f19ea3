// The dictionary atom (type code 18): (key atom, value atom) pairs in the order they were added.
// It is not sorted and finds nothing by key: every map type of the engine travels as one, and the
// receiving container rebuilds its own look-up. Two dictionaries with the same pairs in another
// order are not equal.
#pragma once

#include "core/math/QelVector.h"
#include "reflection/rtti/ContainerAtom.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstddef>

namespace Qelvane::RTTI {

// One entry: key, then value; destroyed value first.
using TAtomKeyValue = QelPair<TAtomRef, TAtomRef>;

class TDicoAtom final : public TContainerAtom<TDicoAtom, TAtomKeyValue, TypeCode::Dico> {
public:
  using TContainerAtom::TContainerAtom;

  static void *operator new(std::size_t size);
  static void operator delete(void *block) noexcept;
  static void *operator new(std::size_t, void *where) noexcept { return where; }
  static void operator delete(void *, void *) noexcept {}
};

} // namespace Qelvane::RTTI
