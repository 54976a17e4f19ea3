#include "reflection/rtti/VectorAtom.h"

#include "reflection/rtti/AtomPools.h"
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

void *TVectorAtom::operator new(std::size_t size) {
  return AllocateAtomBlock(EAtomRegion::List, size);
}

void TVectorAtom::operator delete(void *block) noexcept {
  FreeAtomBlock(EAtomRegion::List, block);
}

} // namespace Qelvane::RTTI
