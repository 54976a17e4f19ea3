#include "reflection/rtti/DicoAtom.h"

#include "reflection/rtti/CompositeAtomElement.h"

#include "reflection/rtti/ContainerAtomTemplate.h"

namespace Qelvane::RTTI {

template class TContainerAtom<TDicoAtom, TAtomKeyValue, TypeCode::Dico>;

} // namespace Qelvane::RTTI
