#include "reflection/rtti/DicoAtom.h"

#include "reflection/rtti/CompositeAtomElement.h"

namespace Qelvane::RTTI {

static bool ContainerAtomElementEquals(const TAtomKeyValue &a, const TAtomKeyValue &b) {
  return AtomElementEquals(a.first, b.first) && AtomElementEquals(a.second, b.second);
}

static TAtomKeyValue CloneContainerAtomElement(const TAtomKeyValue &element) {
  return TAtomKeyValue{CloneAtomElement(element.first), CloneAtomElement(element.second)};
}

} // namespace Qelvane::RTTI

#include "reflection/rtti/ContainerAtomTemplate.h"

namespace Qelvane::RTTI {

template class TContainerAtom<TDicoAtom, TAtomKeyValue, TypeCode::Dico>;

} // namespace Qelvane::RTTI
