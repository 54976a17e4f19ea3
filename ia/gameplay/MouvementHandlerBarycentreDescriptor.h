// The descriptor of a group barycentre's handler, which places the group object at the mean position of its members. It has no property of its own; it only names the handler kind.
#pragma once

#include "ia/gameplay/MouvementHandlerDescriptor.h"

namespace Qelvane::IA {

class TMouvementHandler_BarycentreModuleDescriptor : public TMouvementHandlerDescriptor {
  QEL_DECLARE_CLASS(TMouvementHandler_BarycentreModuleDescriptor, TMouvementHandlerDescriptor)
  std::int32_t GetHandlerKind() const override;
};

} // namespace Qelvane::IA
