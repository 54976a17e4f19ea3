#include "ia/unit/BaseUnite.h"

#include "ia/gameplay/UniteDescriptor.h"

namespace Qelvane::IA {

TBaseUnite::TBaseUnite(TModularUnitId id, const TUniteDescriptor *descriptor)
    : TModularUnitInstance(id, true), UniteDescriptor(descriptor) {
  SetDescriptor(descriptor);
}

} // namespace Qelvane::IA
