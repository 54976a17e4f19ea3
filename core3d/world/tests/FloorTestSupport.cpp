#include "core3d/world/tests/FloorTestSupport.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::Core3dTest {

QEL_IMPLEMENT_CLASS(TQuadraticTestFloor, 0, nullptr)

} // namespace Qelvane::Core3dTest
