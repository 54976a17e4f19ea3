// The base unit's position, movement, perception and timer services.
#include "ia/unit/BaseUnite.h"
#include "ia/unit/BaseUniteFlags.h"

#include "ia/GameType.h"
#include "ia/Team.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/world/World.h"

#include <cmath>

namespace Qelvane::IA {
namespace {

// Movement kinds of the unit kinds and the classes they give.
constexpr std::int32_t kMovementKindZero = 0;
constexpr std::int32_t kMovementKindFive = 5;
constexpr std::uint32_t kFlagMovementClass = 11;
constexpr std::uint32_t kFlagSpeedLimited = 26;
constexpr std::uint32_t kFlagPlacedInAir = 66;
// Speed modifiers of the movement handler: sets 0 and 1, and the indexes the unit drives.
constexpr std::int32_t kFirstModifierSet = 0;
constexpr std::int32_t kSecondModifierSet = 1;
constexpr std::int32_t kModifierBase = 0;
constexpr std::int32_t kModifierBonus = 2;
constexpr std::int32_t kModifierTerrain = 4;
constexpr std::int32_t kModifierLimit = 6;
// Unit kind 4 reads as 3 unless flag 101 is set.
constexpr std::int32_t kUnitKindFour = 4;
constexpr std::int32_t kUnitKindThree = 3;
// Durations in seconds become ticks at five a second, rounded down.
constexpr float kTicksPerSecond = 5.0f;
// A fully visible unit's level for the local player.
constexpr std::int32_t kPartialVisibility = 1;

} // namespace

Vector3 TBaseUnite::PlaceInsideMap(const Vector3 &point, bool alwaysInAir) const {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  TWorld *world = TWorld::GetInstance();
  if (world == nullptr) {
    return point;
  }
  if (IsOnGround && !alwaysInAir) {
    Vector3 placed =
        ClampPositionInsideMap(point, services.GetTunable("WorldBorderMarginForMouvement"));
    placed.z = world->GetAltitude(placed, false);
    return placed;
  }
  Vector3 placed = ClampPositionInsideMap(point, -services.GetTunable("OffsetBord"));
  placed.z = point.z;
  return placed;
}

std::int32_t TBaseUnite::set_position(const Vector3 &point) {
  const Vector3 placed = PlaceInsideMap(
      point, TBaseUniteNeighbours::Get().GetInitialFlags(Descriptor).Test(kFlagPlacedInAir));
  if (Position != nullptr) {
    Position->SetPosition(placed);
  }
  if (Flags.Test(UnitFlag::kGhost) && GroupeCombat != nullptr) {
    GroupeCombat->OnMoved();
  }
  return 0;
}

void TBaseUnite::SetOrientation(const Vector3 &angles) {
  if (Position != nullptr) {
    Position->SetAngle(0, angles.x);
    Position->SetAngle(1, angles.y);
    Position->SetAngle(2, angles.z);
  }
  if (Flags.Test(UnitFlag::kGhost) && GroupeCombat != nullptr) {
    GroupeCombat->OnMoved();
  }
}

Vector3 TBaseUnite::GetOrientation() const {
  return Position != nullptr ? Position->GetDirection() : Vector3{};
}

Vector3 TBaseUnite::EstimePositionFuture(float time, std::int32_t mode) const {
  return MouvementHandler != nullptr ? MouvementHandler->EstimateFuturePosition(time, mode)
                                     : GetPosition3D();
}

std::int32_t TBaseUnite::GetMovementClass() const {
  if (!IsKordane()) {
    return Flags.Test(kFlagMovementClass) ? 1 : 0;
  }
  const std::int32_t kind = TBaseUniteNeighbours::Get().GetMovementKind(Descriptor);
  if (kind == kMovementKindFive) {
    return 0;
  }
  return kind == kMovementKindZero ? 2 : 3;
}

float TBaseUnite::GetSpeedValue() const {
  return MouvementHandler != nullptr ? MouvementHandler->GetSpeedValue()
                                     : TBaseUniteNeighbours::Get().GetSpeed(Descriptor, false);
}

bool TBaseUnite::CanMoveForTurret() const {
  if (MouvementHandler == nullptr) {
    return false;
  }
  if (!IsKordane()) {
    return true;
  }
  const TUnitOrder *order = GetCurrentOrder();
  if (order != nullptr && order->Type == TOrderType::Shoot) {
    return false;
  }
  float fuel = 0.0f;
  return !TBaseUniteNeighbours::Get().GetFuel(*this, fuel) || fuel > 0.0f;
}

void TBaseUnite::SetSpeedModifier0(float value) {
  if (MouvementHandler != nullptr) {
    MouvementHandler->SetSpeedModifier(kFirstModifierSet, kModifierBase, value);
  }
}

void TBaseUnite::SetSpeedModifier0Second(float value) {
  if (MouvementHandler != nullptr) {
    MouvementHandler->SetSpeedModifier(kSecondModifierSet, kModifierBase, value);
  }
}

void TBaseUnite::SetTerrainSpeedModifier(float value) {
  if (MouvementHandler != nullptr) {
    MouvementHandler->SetSpeedModifier(kFirstModifierSet, kModifierTerrain, value);
  }
}

float TBaseUnite::GetMultiplicateurVitesseSortilege() const {
  return MouvementHandler != nullptr
             ? MouvementHandler->GetSpeedModifier(kFirstModifierSet, kModifierBonus)
             : 0.0f;
}

void TBaseUnite::SetSpeedLimited(bool on) {
  if (on) {
    SetStatusFlag(kFlagSpeedLimited);
  } else {
    ClearStatusFlag(kFlagSpeedLimited);
  }
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  services.Presentation(on ? "Gameplay.SpeedLimited" : "Gameplay.SpeedUnlimited", *this);
  if (MouvementHandler == nullptr) {
    return;
  }
  float ratio = 1.0f;
  if (on) {
    const float base = services.GetSpeed(Descriptor, true);
    ratio = base != 0.0f ? services.GetSpeed(Descriptor, false) / base : 1.0f;
  }
  MouvementHandler->SetSpeedModifier(kFirstModifierSet, kModifierLimit, ratio);
}

void TBaseUnite::RefreshMovementFromWeapons() {
  if (MouvementHandler != nullptr) {
    MouvementHandler->SetWeaponsValue(
        WeaponManager != nullptr ? WeaponManager->GetSmallestPositiveTurretValue() : 0.0f);
  }
}

std::int32_t TBaseUnite::GetArmourKind() const {
  std::int32_t kind = 0;
  if (IsKordane() && TBaseUniteNeighbours::Get().GetMainArmour(Descriptor, kind)) {
    return kind;
  }
  return Blindage[0];
}

std::int32_t TBaseUnite::GetEffectiveUnitKind() const {
  if (!IsKordane()) {
    return 0;
  }
  const std::int32_t kind = TBaseUniteNeighbours::Get().GetUnitKind(Descriptor);
  return kind == kUnitKindFour && !Flags.Test(UnitFlag::kKindSwitch) ? kUnitKindThree : kind;
}

bool TBaseUnite::IsFullyVisibleToLocalPlayer() const {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  const TTeam *local = services.GetLocalTeam();
  if (Flags.Test(UnitFlag::kGhost) || services.SeesEverything(local) ||
      VisibilityManager == nullptr || !InitDoneFlag) {
    return true;
  }
  return GetVisibilityLevel(local) > kPartialVisibility;
}

float TBaseUnite::GetEffectiveDetection() const {
  TBaseUniteNeighbours &services = TBaseUniteNeighbours::Get();
  const float detection = services.GetDetection(Descriptor);
  return Scanner != nullptr ? detection - services.GetDetectionReduction(*this) : detection;
}

float TBaseUnite::GetPredictedDamage(std::int32_t shooterKey) const {
  if (DamageManager == nullptr) {
    return 0.0f;
  }
  float incoming = 0.0f;
  if (IncomingDamage != nullptr) {
    incoming = IncomingDamage->Total;
    for (const auto &[key, damage] : IncomingDamage->Shooters) {
      if (key == shooterKey) {
        incoming -= damage;
      }
    }
  }
  return DamageManager->GetCurrentDamage() + incoming;
}

bool TBaseUnite::IsDoomedFor(std::int32_t shooterKey) const {
  return GetMaxLife() - GetPredictedDamage(shooterKey) < 0.0f;
}

void TBaseUnite::OnVisibilityChanged() {
  TBaseUniteNeighbours::Get().Presentation("Appearance.VisibilityRefresh", *this);
  if (InitDoneFlag && SignalManager != nullptr) {
    EmitSignal(EPackSignaux_BaseUnite::StatusFlagSet);
  }
}

void TBaseUnite::RequestDeferredCapture(TModularUnitInstance *argument) {
  if (SignalManager == nullptr || SignalManager->IsConnected(EPackSignaux_BaseUnite::Signal16, this)) {
    return;
  }
  SignalManager->Connect(EPackSignaux_BaseUnite::Signal16, this);
  EmitUnitSignal(SignalManager, EPackSignaux_BaseUnite::Signal16, argument);
}

void TBaseUnite::On_Signal_16(TModularUnitInstance *) {
  if (SignalManager != nullptr) {
    SignalManager->Disconnect(EPackSignaux_BaseUnite::Signal16, this);
  }
  TBaseUniteNeighbours::Get().Presentation("CaptureHelper.DeferredCapture", *this);
}

void TBaseUnite::DelayComportementAuto() {
  ComportementAutoTimer.reset();
  CanDoComportementAuto = false;
  const float seconds =
      TBaseUniteNeighbours::Get().GetTunable("TempsEntreDeuxRepliApresOrdreDeStop");
  ComportementAutoTimer = std::make_unique<
      TTaskIADeterministeCallbackItem<TBaseUnite, &TBaseUnite::SetCanDoComportementAuto_OK>>(this);
  ComportementAutoTimer->Schedule(static_cast<std::int32_t>(std::floor(kTicksPerSecond * seconds)));
}

void TBaseUnite::SetCanDoComportementAuto_OK() {
  ComportementAutoTimer.reset();
  CanDoComportementAuto = true;
}

} // namespace Qelvane::IA
