#include "application/tasks/SharablePauseLock.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TSharablePauseLock, 0, nullptr)

} // namespace Qelvane
