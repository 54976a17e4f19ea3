#include "core3d/visibility/MobileWorld.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TMobileWorld, 0, nullptr)

TMobileWorld::~TMobileWorld() = default;

} // namespace Qelvane
