// The one place that maps a handler kind to its class.
#include "ia/movement/MouvementHandlerController.h"
#include "ia/movement/MouvementHandler_Barycentre.h"
#include "ia/movement/MouvementHandler_Cadavre.h"

namespace Qelvane::IA {

TMouvementHandler *CreateMouvementHandler(const TMouvementHandlerDescriptor *descriptor,
                                          std::int32_t kind) {
  switch (kind) {
  case kHandlerBarycentre:
    return new TMouvementHandler_Barycentre(descriptor);
  case kHandlerCadavre:
    return new TMouvementHandler_Cadavre(descriptor);
  default:
    // Land vehicles join here with their class; helicopters and guided missiles are built by
    // their own layer; other kinds build nothing.
    return nullptr;
  }
}

} // namespace Qelvane::IA
