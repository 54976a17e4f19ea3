#include "reflection/rtti/VectorAtom.h"

#include "reflection/rtti/CompositeAtomElement.h"

namespace Qelvane::RTTI {

static bool ContainerAtomElementEquals(const TAtomRef &a, const TAtomRef &b) {
  return AtomElementEquals(a, b);
}

static TAtomRef CloneContainerAtomElement(const TAtomRef &element) {
  return CloneAtomElement(element);
}

} // namespace Qelvane::RTTI

#include "reflection/rtti/ContainerAtomTemplate.h"

namespace Qelvane::RTTI {

template class TContainerAtom<TVectorAtom, TAtomRef, TypeCode::List>;

} // namespace Qelvane::RTTI
