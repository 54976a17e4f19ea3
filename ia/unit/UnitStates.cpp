#include "ia/unit/UnitStates.h"

#include "core/files/MemoryStream.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/save/SaveStream.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"

#include <algorithm>

namespace Qelvane::IA {

evector<TModularUnitInstance *> GetUnitsInSaveableIdOrder() {
  evector<TModularUnitInstance *> units;
  const TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  if (bank == nullptr) {
    return units;
  }
  for (std::int32_t page = 0; page < bank->GetPageCount(); ++page) {
    const TModularUnitIdAllocatorBank::TPage &record =
        bank->GetPage(static_cast<std::uint16_t>(page));
    // Units registered during a walk are live too.
    for (const evector<TModularUnitId> *ids : {&record.Ids, &record.Pending}) {
      for (TModularUnitId id : *ids) {
        if (TModularUnitInstance *unit = bank->Resolve(id)) {
          units.push_back(unit);
        }
      }
    }
  }
  std::sort(units.begin(), units.end(),
            [](const TModularUnitInstance *a, const TModularUnitInstance *b) {
              const std::uint32_t idA = static_cast<std::uint32_t>(a->GetObjectId()) - 1;
              const std::uint32_t idB = static_cast<std::uint32_t>(b->GetObjectId()) - 1;
              if (idA != idB) {
                return idA < idB; // 0 wraps to the largest value: units without an id come last
              }
              return a->GetId().GetHandle() < b->GetId().GetHandle();
            });
  return units;
}

void WriteUnitStates(TSaveWriter &writer) {
  const evector<TModularUnitInstance *> units = GetUnitsInSaveableIdOrder();
  writer.WriteValue<std::uint32_t>(units.size());
  for (TModularUnitInstance *unit : units) {
    writer.WriteValue<std::int32_t>(unit->GetId().GetHandle());
    writer.WriteValue<std::int32_t>(unit->GetObjectId());
    TMemoryStream state;
    unit->FillState(state);
    writer.WriteValue<std::uint32_t>(state.GetSize());
    writer.Write(state.GetData(), state.GetSize());
    // A base unit's state outside its stream is read by later ticks as much as its stream is.
    if (const auto *base = dynamic_cast<const TBaseUnite *>(unit)) {
      base->FillSimulationState(writer);
    }
  }
}

} // namespace Qelvane::IA
