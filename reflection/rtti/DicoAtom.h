// The dictionary atom (type code 18): (key atom, value atom) pairs in the order they were added.
// It is not sorted and finds nothing by key: every map type of the engine travels as one, and the
// receiving container rebuilds its own look-up. Two dictionaries with the same pairs in another
// order are not equal.
#pragma once

#include "core/math/QelVector.h"
#include "reflection/rtti/ContainerAtom.h"
#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::RTTI {

// One entry: key, then value; destroyed value first.
using TAtomKeyValue = QelPair<TAtomRef, TAtomRef>;

class TDicoAtom final : public TContainerAtom<TDicoAtom, TAtomKeyValue, TypeCode::Dico> {
public:
  using TContainerAtom::TContainerAtom;
};

} // namespace Qelvane::RTTI
