#include "ia/gameplay/UnitIdleManagerDescriptor.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TUnitIdleManagerDescriptor, 0, nullptr)

} // namespace Qelvane::IA
