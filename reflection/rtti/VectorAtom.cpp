#include "reflection/rtti/VectorAtom.h"

#include "reflection/rtti/CompositeAtomElement.h"

#include "reflection/rtti/ContainerAtomTemplate.h"

namespace Qelvane::RTTI {

template class TContainerAtom<TVectorAtom, TAtomRef, TypeCode::List>;

} // namespace Qelvane::RTTI
