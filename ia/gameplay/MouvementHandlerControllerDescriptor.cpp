#include "ia/gameplay/MouvementHandlerControllerDescriptor.h"

#include "ia/movement/MouvementHandlerController.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TMouvementHandlerControllerDescriptor, 0, nullptr)

TWorldController *TMouvementHandlerControllerDescriptor::CreateController(void *) const {
  auto *controller = new TMouvementHandlerController();
  controller->SetDescriptor(this);
  return controller;
}

} // namespace Qelvane::IA
