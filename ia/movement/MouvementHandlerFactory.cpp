// The one place that maps a handler kind to its class.
#include "ia/movement/MouvementHandlerController.h"

namespace Qelvane::IA {

TMouvementHandler *CreateMouvementHandler(const TMouvementHandlerDescriptor *descriptor,
                                          std::int32_t kind) {
  (void)descriptor;
  switch (kind) {
  default:
    // Helicopters and guided missiles are built by their own layer; other kinds build nothing.
    return nullptr;
  }
}

} // namespace Qelvane::IA
