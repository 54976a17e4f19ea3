#include "ia/orders/CancelOrders.h"

#include "ia/unit/BaseUnite.h"
#include "ia/unit/UnitMission.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

// The order mode a cancelling Stop is given with.
constexpr std::int32_t kCancelStopMode = 2;

} // namespace

void CancelOrders(const TWorld &world, TBaseUniteList &units) {
  // A stop or a cancelled mission may kill units of the list: the iteration survives it.
  TBaseUniteList::TIterator it(units);
  while (it.Next()) {
    TBaseUnite *unit = it.Get();
    if (unit != nullptr && !world.GetEndGameAsked()) {
      unit->GiveOrder(TOrderType::Stop, Vector3{0.0f, 0.0f, 0.0f}, TModularUnitId(), TOrderParams(),
                      kCancelStopMode);
    }
    unit = it.Get();
    if (unit != nullptr && unit->GetMission() != nullptr) {
      unit->GetMission()->Cancel();
    }
  }
}

} // namespace Qelvane::IA
