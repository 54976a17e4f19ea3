#include "tools/simrun/SimrunBattle.h"

#include "ia/Team.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/groups/Group.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/groups/GroupActionPathComputer.h"
#include "ia/groups/GroupPathNeighbours.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/orders/NetworkActionsSide.h"
#include "ia/orders/NetworkActionsUnits.h"
#include "ia/gameflow/ScriptedUnitOrder.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitState.h"
#include "ia/unit/UnitStates.h"
#include "ia/world/NetworkActionManager.h"
#include "ia/world/World.h"

#include <algorithm>
#include <string>
#include <iterator>
#include <memory>

namespace Qelvane::Simrun {
namespace {

// The reason the scheduled kills give: a plain kill, no side's doing.
constexpr std::int32_t kSimrunKillReason = 0;
// The surrender's flag: the player's own choice.
constexpr std::uint8_t kSimrunSurrenderFlag = 0;

std::uint32_t SimrunSideUnits(std::int32_t team) {
  std::uint32_t count = 0;
  for (const IA::TModularUnitInstance *unit : IA::GetUnitsInSaveableIdOrder()) {
    count += unit->GetTeamNumber() == team && unit->IsInWorld() ? 1u : 0u;
  }
  return count;
}

// The units of other sides the side sees (its enemies' units it has spotted, and every unit of
// its allies'); the fog of war's result reaching the side.
std::uint32_t SimrunUnitsSeenBy(const IA::TTeam &side) {
  std::uint32_t count = 0;
  for (IA::TModularUnitInstance *unit : IA::GetUnitsInSaveableIdOrder()) {
    const auto *base = dynamic_cast<const IA::TBaseUnite *>(unit);
    count += base != nullptr && base->IsInWorld() && base->GetTeam() != &side &&
                     base->IsVisibleForTeam(&side)
                 ? 1u
                 : 0u;
  }
  return count;
}

} // namespace

void SendBattleCommands(const TSimrunOptions &options, IA::TNativeGameFlow &flow,
                        IA::TNetworkActionManager &manager, std::int32_t player,
                        std::int32_t tick) {
  if (!options.Replay.empty() || player != 0) {
    return;
  }
  IA::TWorld &world = flow.GetWorld();
  if (tick == options.KillAt) {
    for (IA::TModularUnitInstance *unit : IA::GetUnitsInSaveableIdOrder()) {
      if (unit->GetTeamNumber() == options.KillSide && unit->IsInWorld()) {
        IA::TResolvedUnitList units;
        units.Add(unit);
        manager.Send(std::make_unique<IA::TNetworkActionKill>(units, kSimrunKillReason));
      }
    }
  }
  if (tick == options.SurrenderAt) {
    if (IA::TTeam *side = world.GetCampByTeamNumber(options.SurrenderSide)) {
      manager.Send(std::make_unique<IA::TNetworkActionSurrender>(side, kSimrunSurrenderFlag));
    }
  }
}

void ScriptOrders(const TSimrunOptions &options, IA::TNativeGameFlow &flow) {
  for (const TSimrunOrder &given : options.Orders) {
    IA::TScriptedUnitOrder order;
    order.Tick = given.Tick;
    order.Unit = given.Unit;
    order.Units = given.Units;
    order.Kind = given.Kind;
    order.Point = Vector3{given.X, given.Y, 0.0f};
    if (given.HasBytes) {
      std::copy(std::begin(given.Bytes), std::end(given.Bytes), std::begin(order.Params.Flags));
    }
    flow.AddScriptedOrder(order);
  }
}

bool CheckSideArmies(const TSimrunOptions &options, IA::TNativeGameFlow &flow, std::string &error) {
  for (const TSimrunArmy &army : options.SideArmies) {
    if (army.Side >= flow.GetSideCount()) {
      error = "--army names side " + std::to_string(army.Side) + ", but the battle has " +
              std::to_string(flow.GetSideCount()) + " playing sides";
      return false;
    }
    for (std::int32_t kind : army.Kinds) {
      if (IA::TUniteDescriptor::GetFromIDIfPresent(kind) == nullptr) {
        error = "--army names unit kind " + std::to_string(kind) + ", which is no compiled kind";
        return false;
      }
    }
  }
  return true;
}

bool CheckBattleOptions(const TSimrunOptions &options, IA::TNativeGameFlow &flow,
                        std::string &error) {
  const std::size_t starting = flow.GetStartingUnits().size();
  const auto unitKnown = [&](const char *option, std::int64_t unit) {
    if (unit >= 0 && std::size_t(unit) < starting) {
      return true;
    }
    error = std::string(option) + " names unit " + std::to_string(unit) + ", but the battle has " +
            std::to_string(starting) + " starting units";
    return false;
  };
  for (const TSimrunOrder &order : options.Orders) {
    if (order.Units.empty() && !unitKnown("--order", order.Unit)) {
      return false;
    }
    for (std::uint32_t unit : order.Units) {
      if (!unitKnown("--group-order", unit)) {
        return false;
      }
    }
  }
  for (std::int32_t unit : options.WatchUnits) {
    if (!unitKnown("--watch", unit)) {
      return false;
    }
  }
  const auto sideKnown = [&](const char *option, std::int32_t side) {
    for (std::uint32_t i = 0; i < flow.GetSideCount(); ++i) {
      if (flow.GetSide(i).GetTeamNumber() == side) {
        return true;
      }
    }
    error = std::string(option) + " names side " + std::to_string(side) +
            ", which is no playing side of the battle";
    return false;
  };
  return (options.KillAt < 0 || sideKnown("--kill", options.KillSide)) &&
         (options.SurrenderAt < 0 || sideKnown("--surrender", options.SurrenderSide));
}

namespace {

IA::TBaseUnite *SimrunWatchedUnit(IA::TModularUnitId id) {
  return dynamic_cast<IA::TBaseUnite *>(id.GetUnit());
}

// The unit's place around the destination of its group's order; null when it has none.
const Vector3 *SimrunGroupPlace(const IA::TBaseUnite &unit) {
  const IA::TGroup *group = unit.GetGroup();
  const auto *computer = group != nullptr ? dynamic_cast<const IA::TGroupActionPathComputer *>(
                                                group->GetPathAction())
                                          : nullptr;
  const IA::IGroupFormation *formation =
      computer != nullptr ? computer->GetFormation() : nullptr;
  return formation != nullptr ? formation->GetOffsetsB().Find(&unit) : nullptr;
}

} // namespace

TSimrunUnitWatch::TSimrunUnitWatch(IA::TNativeGameFlow &flow, std::int32_t index,
                                   std::uint32_t every, std::FILE *out)
    : Flow(flow), Index(index), Every(every), Out(out) {
  const auto units = flow.GetStartingUnits();
  if (index < 0 || std::size_t(index) >= units.size()) {
    return;
  }
  Unit = units[std::size_t(index)]->GetId();
  if (IA::TBaseUnite *unit = SimrunWatchedUnit(Unit)) {
    if (!IA::TGroupPathNeighbours::Get().HasPathFollowingHandler(*unit)) {
      std::fprintf(Out, "simrun: unit %d cannot move: it has no movement handler\n", Index);
    }
    if (IA::TPackSignaux_GameplayUnite_Manager *signals = unit->GetGameplaySignalManager()) {
      for (std::int32_t signal = 0; signal < kWatchedSignals; ++signal) {
        signals->Connect(static_cast<IA::EPackSignaux_GameplayUnite>(signal), this);
      }
    }
  }
}

TSimrunUnitWatch::~TSimrunUnitWatch() {
  IA::TBaseUnite *unit = Unit.IsValid() ? SimrunWatchedUnit(Unit) : nullptr;
  if (IA::TPackSignaux_GameplayUnite_Manager *signals =
          unit != nullptr ? unit->GetGameplaySignalManager() : nullptr) {
    for (std::int32_t signal = 0; signal < kWatchedSignals; ++signal) {
      signals->Disconnect(static_cast<IA::EPackSignaux_GameplayUnite>(signal), this);
    }
  }
}

void TSimrunUnitWatch::AfterTick() {
  IA::TBaseUnite *unit = Unit.IsValid() ? SimrunWatchedUnit(Unit) : nullptr;
  if (unit == nullptr) {
    return;
  }
  std::string now = "states";
  if (auto *machine = dynamic_cast<IA::IUnitStateStack *>(unit->GetStateMachine())) {
    for (const IA::TModularUnitState *state : machine->GetStates()) {
      now += " " + std::to_string(state->GetKind());
    }
  }
  const IA::TUnitOrder *order = unit->GetCurrentOrder();
  now += " order " + std::to_string(order != nullptr ? order->Type : -1);
  if (now != Last) {
    Last = now;
    const Vector3 at = unit->GetPosition3D();
    std::fprintf(Out, "simrun: unit %d tick %d %s at %.0f %.0f\n", Index,
                 Flow.GetWorld().GetTimeDeterministe(), now.c_str(), double(at.x), double(at.y));
  }
  std::string slot;
  if (const Vector3 *place = SimrunGroupPlace(*unit)) {
    char text[64] = {};
    std::snprintf(text, sizeof(text), "group %u slot %.0f %.0f", unit->GetGroup()->GetOrderingKey(),
                  double(place->x), double(place->y));
    slot = text;
  }
  if (slot != LastSlot) {
    LastSlot = slot;
    std::fprintf(Out, "simrun: unit %d tick %d %s\n", Index, Flow.GetWorld().GetTimeDeterministe(),
                 slot.empty() ? "no group" : slot.c_str());
  }
  const std::int32_t tick = Flow.GetWorld().GetTimeDeterministe();
  if (Every != 0 && tick % std::int64_t(Every) == 0) {
    const Vector3 at = unit->GetPosition3D();
    std::fprintf(Out, "simrun: unit %d tick %d at %.0f %.0f\n", Index, tick, double(at.x),
                 double(at.y));
  }
}

void TSimrunUnitWatch::Signal(std::int32_t signal) {
  std::fprintf(Out, "simrun: unit %d tick %d signal %d\n", Index,
               Flow.GetWorld().GetTimeDeterministe(), signal);
}

void ReportSides(IA::TNativeGameFlow &flow, std::FILE *out) {
  for (std::uint32_t i = 0; i < flow.GetSideCount(); ++i) {
    IA::TTeam &side = flow.GetSide(i);
    std::fprintf(out, "simrun: side %d state %d observer %d money %lld score %d units %u\n",
                 side.GetTeamNumber(), side.GetState(), side.GetObservatorMode(),
                 static_cast<long long>(side.PiggyBank().GetMoney()), side.GetActualScore(),
                 SimrunSideUnits(side.GetTeamNumber()));
    std::fprintf(out, "simrun: side %d sees %u units of other sides\n", side.GetTeamNumber(),
                 SimrunUnitsSeenBy(side));
  }
  for (const auto &beaten : flow.GetWorld().GetBeatenAlliances()) {
    std::fprintf(out, "simrun: alliance %d beaten reason %d\n", beaten.AllianceNum,
                 beaten.Reason);
  }
}

} // namespace Qelvane::Simrun
