#include "core3d/world/WorldFloorProxy.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TWorldFloorProxy, 0, nullptr)

TWorldFloorProxy::~TWorldFloorProxy() = default;

} // namespace Qelvane
