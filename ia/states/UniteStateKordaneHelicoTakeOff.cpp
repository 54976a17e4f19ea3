#include "ia/states/UniteStateKordaneHelicoTakeOff.h"

#include "core/files/Stream.h"
#include "ia/states/UnitStateFactory.h"
#include "ia/states/UnitStateServices.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/StateMachineService.h"
#include "ia/world/World.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

const TUnitStateRegistration
    HelicoTakeOffRegistration({UnitStateId::HelicoTakeOffPropellerAdjustment},
                              &MakeUnitState<TUniteStateKordane_HelicoTakeOffPropellerAdjustment>);

} // namespace

TUniteStateKordane_HelicoTakeOffPropellerAdjustment::
    TUniteStateKordane_HelicoTakeOffPropellerAdjustment(IUnitStateStack *module)
    : TUniteState(module) {
  SetKind(UnitStateId::HelicoTakeOffPropellerAdjustment);
}

TUniteStateKordane_HelicoTakeOffPropellerAdjustment::
    ~TUniteStateKordane_HelicoTakeOffPropellerAdjustment() {
  Unschedule();
}

std::int32_t TUniteStateKordane_HelicoTakeOffPropellerAdjustment::SpinUpTicks(float startSeconds,
                                                                              float stopSeconds,
                                                                              float sinceLanding) {
  float duration = startSeconds;
  if (sinceLanding >= 0.0f && sinceLanding < stopSeconds) {
    duration = std::max(duration - (stopSeconds - sinceLanding), kMinimumSeconds);
  }
  return static_cast<std::int32_t>(std::floor(duration * kTicksPerSecond));
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::Start() {
  TBaseUnite *unit = GetUnit();
  if (unit == nullptr) {
    return;
  }
  TUnitStateServices &services = TUnitStateServices::Get();
  const TBaseUniteNeighbours &neighbours = TBaseUniteNeighbours::Get();
  const float start = neighbours.GetTunable("MoteurHelicos_TempsDemarrage");
  const float stop = neighbours.GetTunable("MoteurHelicos_TempsArret");
  const float landed = services.GetLandingTime(*unit);
  const TWorld *world = TWorld::GetInstance();
  const float now = world != nullptr ? world->Current_Time() : 0.0f;
  const float since = landed >= 0.0f ? now - landed : -1.0f;
  const std::int32_t ticks = SpinUpTicks(start, stop, since);
  services.SetRotor(*unit, 1.0f, static_cast<float>(ticks) / kTicksPerSecond);
  if (ticks <= 0) {
    PropellerAdjusted();
    return;
  }
  LiftOffTick = Now() + ticks;
  Schedule();
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::Schedule() {
  StateMachine::TStateMachineService *service = StateMachine::TStateMachineService::GetInstance();
  if (Scheduled || service == nullptr) {
    return;
  }
  // A row restored from the save may list this state already.
  const evector<TModularUnitState *> &row = service->GetRow(kUpdateRow);
  for (std::uint32_t i = 0; i < row.size(); ++i) {
    if (row[i] == this) {
      Scheduled = true;
      return;
    }
  }
  service->RegisterState(this, kUpdateRow);
  Scheduled = true;
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::Unschedule() {
  if (!Scheduled) {
    return;
  }
  if (StateMachine::TStateMachineService *service =
          StateMachine::TStateMachineService::GetInstance()) {
    service->UnregisterState(this, kUpdateRow);
  }
  Scheduled = false;
}

std::int32_t TUniteStateKordane_HelicoTakeOffPropellerAdjustment::Now() {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetTimeDeterministe() : 0;
}

std::int32_t TUniteStateKordane_HelicoTakeOffPropellerAdjustment::GetRemainingTicks() const {
  if (LiftOffTick == kNotScheduled) {
    return LoadedRemainingTicks;
  }
  return std::max(LiftOffTick - Now(), 0);
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::OnTick() {
  // Comparing with the world's tick keeps a state listed twice in the row from lifting off early.
  if (!IsEnded() && LiftOffTick != kNotScheduled && Now() >= LiftOffTick) {
    PropellerAdjusted();
  }
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::PropellerAdjusted() {
  LiftOffTick = kNotScheduled;
  LoadedRemainingTicks = kNotScheduled;
  Unschedule();
  if (TBaseUnite *unit = GetUnit()) {
    TUnitStateServices &services = TUnitStateServices::Get();
    services.SetFlightLevel(*unit, TUnitStateServices::kNearGround);
    services.Hover(*unit);
  }
  Finish();
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::OnLeave() {
  Unschedule();
  TUniteState::OnLeave();
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::ReconnectSignals() {
  if (LoadedRemainingTicks != kNotScheduled && !IsEnded()) {
    LiftOffTick = Now() + LoadedRemainingTicks;
    LoadedRemainingTicks = kNotScheduled;
    Schedule();
  }
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::FillState(TStream &stream) {
  TUniteState::FillState(stream);
  const std::int32_t remaining = GetRemainingTicks();
  stream.Write(&remaining, sizeof(remaining));
}

void TUniteStateKordane_HelicoTakeOffPropellerAdjustment::LoadState(TStream &stream) {
  TUniteState::LoadState(stream);
  std::int32_t ticks = kNotScheduled;
  // A negative count other than kNotScheduled is damage: no lift-off is scheduled from it.
  if (ReadBytes(stream, &ticks, sizeof(ticks)) && ticks >= 0) {
    LoadedRemainingTicks = ticks;
  }
}

} // namespace Qelvane::IA
