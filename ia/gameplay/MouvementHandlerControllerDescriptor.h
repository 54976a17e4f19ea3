// The data object of the world's movement handler controller: its name and update interval come
// from the world controller descriptor; it has no property of its own.
#pragma once

#include "ia/modules/QelGameModuleInstanceWorldController.h"

namespace Qelvane::IA {

class TMouvementHandlerControllerDescriptor
    : public TQelGameModuleInstanceWorldControllerDescriptor {
  QEL_DECLARE_CLASS(TMouvementHandlerControllerDescriptor,
                    TQelGameModuleInstanceWorldControllerDescriptor)
  // A movement handler controller bound to this descriptor.
  TWorldController *CreateController(void *creationArgument) const override;
};

} // namespace Qelvane::IA
