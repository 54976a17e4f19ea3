// The atom classes of every value type, built once here.
#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/AtomTemplate.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/RefCountableThreadSafe.h"

namespace Qelvane::RTTI {

#define QEL_INSTANTIATE_ATOM(Type, Code)                                                           \
  template class TAtom<Type>;                                                                      \
  template TAbstractAtom *NewAtom<Type>(Type const &);                                             \
  template Type const &GetAtomValue<Type>(const TAbstractAtom &);

QEL_FOR_EACH_ATOM_VALUE_TYPE(QEL_INSTANTIATE_ATOM)

#undef QEL_INSTANTIATE_ATOM

} // namespace Qelvane::RTTI
