#include "ia/gameplay/MouvementHandlerBarycentreDescriptor.h"

#include "ia/movement/MouvementHandler.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TMouvementHandler_BarycentreModuleDescriptor, 0, nullptr)

std::int32_t TMouvementHandler_BarycentreModuleDescriptor::GetHandlerKind() const { return kHandlerBarycentre; }

} // namespace Qelvane::IA
