// The list atom (type code 17): an ordered list of element atoms. Every sequence container of
// the engine (evector, sets, in-situ vectors) travels as one.
#pragma once

#include "reflection/rtti/ContainerAtom.h"
#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::RTTI {

class TVectorAtom final : public TContainerAtom<TVectorAtom, TAtomRef, TypeCode::List> {
public:
  using TContainerAtom::TContainerAtom;
};

} // namespace Qelvane::RTTI
