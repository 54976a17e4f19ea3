#include "core3d/visibility/WorldWithVisibility.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TWorldWithVisibility, 0, nullptr)

TWorldWithVisibility::~TWorldWithVisibility() = default;

} // namespace Qelvane
