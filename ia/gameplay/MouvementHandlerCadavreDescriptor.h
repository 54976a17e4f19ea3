// The descriptor of a corpse's or wreck's handler, which lets it slide to rest and keeps it on the ground. It has no property of its own; it only names the handler kind.
#pragma once

#include "ia/gameplay/MouvementHandlerDescriptor.h"

namespace Qelvane::IA {

class TMouvementHandler_Cadavre_Descriptor : public TMouvementHandlerDescriptor {
  QEL_DECLARE_CLASS(TMouvementHandler_Cadavre_Descriptor, TMouvementHandlerDescriptor)
  std::int32_t GetHandlerKind() const override;
};

} // namespace Qelvane::IA
