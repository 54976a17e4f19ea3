#include "ia/gameplay/MouvementHandlerCadavreDescriptor.h"

#include "ia/movement/MouvementHandler.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TMouvementHandler_Cadavre_Descriptor, 0, nullptr)

std::int32_t TMouvementHandler_Cadavre_Descriptor::GetHandlerKind() const { return kHandlerCadavre; }

} // namespace Qelvane::IA
