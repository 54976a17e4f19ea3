#include "ia/modular/MorphManager.h"

#include "ia/data/TunableConstante.h"
#include "ia/gameplay/UniteAuSolDescriptor.h"
#include "ia/modular/MorphUnit.h"
#include "ia/save/SaveStream.h"

namespace Qelvane::IA {
namespace {

TMorphManager *MakeMorphManagerForKind(const TUniteAuSolDescriptor &kind) {
  return TMorphManager::CreateFor(kind);
}

// Kinds with a transport form get their managers from here as soon as the program runs.
[[maybe_unused]] const bool kMorphManagerFactoryInstalled =
    (TUniteAuSolDescriptor::SetMorphManagerFactory(&MakeMorphManagerForKind), true);

} // namespace

TMorphManager::TMorphManager(float morphDuration) : MorphDuration(morphDuration) {}

TMorphManager *TMorphManager::CreateFor(const TUniteAuSolDescriptor &kind) {
  const float duration = kind.Category == kFixedDurationCategory
                             ? kFixedMorphDuration
                             : TunableStatics::MorphTimeToGoToMovePosition +
                                   TunableStatics::MorphTimeToGoToAttackPosition;
  return new TMorphManager(duration);
}

void TMorphManager::BindToUnit(IMorphUnit *unit) {
  Unit = unit;
  CombatMode = Unit != nullptr && Unit->HasStatusFlag(kCombatModeFlag);
  ApplyState(true);
}

void TMorphManager::Update(bool requested) {
  const bool wasRequested = MoveRequested;
  MoveRequested = requested;
  if (!requested) {
    PaysOffFlag = false;
  } else if (ReevaluateWhileRequested ? !PaysOffFlag : !wasRequested) {
    PaysOffFlag = Evaluate();
  }
  ApplyState(false);
}

void TMorphManager::SetCombatMode(bool on) {
  CombatMode = on;
  ApplyState(false);
}

void TMorphManager::OnTurretEngaged() {
  // The counter cannot count past its width; a turret engaged that often is a caller's fault.
  if (EngagedTurrets != UINT8_MAX) {
    ++EngagedTurrets;
  }
  ApplyState(false);
}

void TMorphManager::OnTurretReleased() {
  if (EngagedTurrets != 0) {
    --EngagedTurrets;
  }
  ApplyState(false);
}

bool TMorphManager::WantsTransportForm() const {
  return EngagedTurrets == 0 && !CombatMode && MoveRequested && PaysOffFlag;
}

void TMorphManager::ApplyState(bool force) {
  if (Unit == nullptr) {
    return;
  }
  const bool inForm = Unit->HasStatusFlag(kTransportFormFlag);
  if (WantsTransportForm()) {
    if (!inForm || force) {
      Unit->SetStatusFlag(kTransportFormFlag);
      Unit->NotifyTransportForm(true);
    }
  } else if (inForm || force) {
    Unit->ClearStatusFlag(kTransportFormFlag);
    Unit->NotifyTransportForm(false);
  }
}

bool TMorphManager::IsInTransportForm() const {
  return Unit != nullptr && Unit->HasStatusFlag(kTransportFormFlag);
}

bool TMorphManager::CanMorphNow() const {
  return EngagedTurrets == 0 && !CombatMode && Evaluate();
}

bool TMorphManager::Evaluate() const {
  if (Unit == nullptr) {
    return false;
  }
  const float remaining = Unit->GetRemainingPathLength();
  const float speed = Unit->GetCurrentSpeed();
  const float combatSpeed = Unit->GetCombatSpeed();
  // Data without a positive speed would divide by zero: such a unit keeps its form.
  if (!(remaining > 0.0f) || !(speed > 0.0f) || !(combatSpeed > 0.0f)) {
    return false;
  }
  return remaining / combatSpeed > remaining / speed + MorphDuration;
}

void TMorphManager::On_Signal_11() {
  if (Unit != nullptr && Unit->IsAtPathEnd()) {
    Update(false);
  }
}

void TMorphManager::FillState(TSaveWriter &writer) const {
  writer.WriteValue<std::uint8_t>(MoveRequested ? 1 : 0);
  writer.WriteValue<std::uint8_t>(PaysOffFlag ? 1 : 0);
  writer.WriteValue<std::uint8_t>(ReevaluateWhileRequested ? 1 : 0);
}

bool TMorphManager::LoadState(TSaveReader &reader) {
  std::uint8_t bytes[kSavedSize] = {};
  reader.Read(bytes, kSavedSize);
  if (reader.HasFailed()) {
    return false;
  }
  MoveRequested = bytes[0] != 0;
  PaysOffFlag = bytes[1] != 0;
  ReevaluateWhileRequested = bytes[2] != 0;
  return true;
}

} // namespace Qelvane::IA
