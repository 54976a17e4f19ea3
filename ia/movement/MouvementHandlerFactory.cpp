// The one place that maps a handler kind to its class.
#include "ia/gameplay/MouvementHandlerLandVehicleDescriptor.h"
#include "ia/movement/MouvementHandlerController.h"
#include "ia/movement/MouvementHandlerLandVehicle.h"
#include "ia/movement/MouvementHandler_Barycentre.h"
#include "ia/movement/MouvementHandler_Cadavre.h"

namespace Qelvane::IA {

TMouvementHandler *CreateMouvementHandler(const TMouvementHandlerDescriptor *descriptor,
                                          std::int32_t kind) {
  switch (kind) {
  case kHandlerLandVehicle:
    // A land vehicle needs its own kind of descriptor (null only for tools and tests).
    if (descriptor != nullptr &&
        dynamic_cast<const TMouvementHandlerLandVehicleDescriptor *>(descriptor) == nullptr) {
      return nullptr;
    }
    return new TMouvementHandlerLandVehicle(
        static_cast<const TMouvementHandlerLandVehicleDescriptor *>(descriptor));
  case kHandlerBarycentre:
    return new TMouvementHandler_Barycentre(descriptor);
  case kHandlerCadavre:
    return new TMouvementHandler_Cadavre(descriptor);
  default:
    // Helicopters and guided missiles are built by their own layer; other kinds build nothing.
    return nullptr;
  }
}

} // namespace Qelvane::IA
