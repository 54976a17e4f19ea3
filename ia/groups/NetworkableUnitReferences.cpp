#include "ia/groups/NetworkableUnitReferences.h"

#include "ia/data/Networkable.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

std::int32_t TNetworkableUnitReferences::IdOf(const TBaseUnite *unit) const {
  return unit != nullptr ? unit->GetObjectId() : 0;
}

TBaseUnite *TNetworkableUnitReferences::Resolve(std::int32_t id) const {
  return id != 0 ? dynamic_cast<TBaseUnite *>(Database.Find(id)) : nullptr;
}

} // namespace Qelvane::IA
