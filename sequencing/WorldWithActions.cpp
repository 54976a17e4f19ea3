#include "sequencing/WorldWithActions.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TWorldWithActions, 0, nullptr)

TWorldWithActions::~TWorldWithActions() = default;

} // namespace Qelvane
