#include "ia/ModularUnitId.h"

#include "ia/modular/ModularUnitInstance.h"
#include "ia/data/SaveReferences.h"
#include "ia/data/SaveableDatabase.h"
#include "ia/data/WorldDatabases.h"

namespace Qelvane::IA {

TModularUnitInstance *TModularUnitId::GetUnit() const {
  const IUnitBank *units = GetWorldDatabases().Units;
  return IsValid() && units != nullptr ? units->FindUnit(*this) : nullptr;
}

TModularUnitInstance *TModularUnitId::GetBaseUnit() const {
  TModularUnitInstance *unit = GetUnit();
  return unit != nullptr && unit->GetBaseUnitFlag() == 1 ? unit : nullptr;
}

void TModularUnitId::CollectNetworkableIds(std::span<const TModularUnitId> units,
                                           evector<std::int32_t> &ids) {
  for (TModularUnitId id : units) {
    const TModularUnitInstance *unit = id.GetUnit();
    if (unit != nullptr && unit->GetObjectId() != 0) {
      ids.push_back(unit->GetObjectId());
    }
  }
}

void TModularUnitId::FillState(TStream &stream) const {
  WriteObjectReference(GetUnit(), stream);
}

void TModularUnitId::LoadState(TStream &stream) {
  const auto *unit = dynamic_cast<const TModularUnitInstance *>(LoadNetworkableReference(stream));
  *this = unit != nullptr ? unit->GetModularUnitId() : TModularUnitId();
}

void TModularUnitId::FillState(TSaveWriter &writer) const {
  SaveUnitReference(writer, *this);
}

void TModularUnitId::LoadState(TSaveReader &reader) {
  *this = LoadUnitReference(reader);
}

} // namespace Qelvane::IA
