#include "ia/states/UnitStateServices.h"

#include "ia/states/AutomaticBehaviourChooser.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

namespace Qelvane::IA {
namespace {

TUnitStateServices *InstalledUnitStateServices = nullptr;

} // namespace

TUnitStateServices &TUnitStateServices::Get() {
  static TUnitStateServices defaults;
  return InstalledUnitStateServices != nullptr ? *InstalledUnitStateServices : defaults;
}

void TUnitStateServices::Install(TUnitStateServices *services) {
  InstalledUnitStateServices = services;
}

TUnitStateServices *TUnitStateServices::GetInstalled() {
  return InstalledUnitStateServices;
}

std::int32_t TUnitStateServices::GetMovementKind(const TBaseUnite &unit) const {
  const IUnitMovementHandler *handler = unit.GetMouvementHandler();
  return handler != nullptr ? handler->GetKind() : kNoHandler;
}

bool TUnitStateServices::IsFlying(const TBaseUnite &unit) const {
  return GetAltitudeState(unit) != kLanded;
}

std::int32_t TUnitStateServices::GetAltitudeState(const TBaseUnite &unit) const {
  const IUnitPosition *position = unit.GetPositionModule();
  // Units without a position module stand on the ground.
  return position != nullptr && position->GetAltitudeMode() > kLanded ? position->GetAltitudeMode()
                                                                      : kLanded;
}

bool TUnitStateServices::AcceptsFlightLevel(const TBaseUnite &, std::int32_t) const {
  return false;
}

void TUnitStateServices::SetCompanyFlightLevel(TBaseUnite &, std::int32_t) {}

void TUnitStateServices::SetFlightLevel(TBaseUnite &, std::int32_t) {}

void TUnitStateServices::NotifyFlightArrived(TBaseUnite &) {}

std::int32_t TUnitStateServices::NextRequestId() {
  return ++LastRequestId;
}

void TUnitStateServices::StartMove(TBaseUnite &, const TUnitMoveRequest &) {}

void TUnitStateServices::StopMovement(TBaseUnite &unit) {
  if (IUnitMovementHandler *handler = unit.GetMouvementHandler()) {
    handler->Stop();
  }
}

void TUnitStateServices::Hover(TBaseUnite &) {}

Vector3 TUnitStateServices::GetFormationPlace(const TBaseUnite &) const {
  return {};
}

bool TUnitStateServices::GetGoalAtRange(const TBaseUnite &, const Vector3 &from, float,
                                        Vector3 &goal) const {
  goal = from;
  return true;
}

bool TUnitStateServices::GetHelicopterGoal(const TBaseUnite &, Vector3 &) const {
  return false;
}

void TUnitStateServices::SetStopDistance(TBaseUnite &, bool, float) {}

bool TUnitStateServices::FindLandingPoint(const TBaseUnite &unit, Vector3 &point) const {
  point = unit.GetPosition3D();
  return true;
}

Vector3 TUnitStateServices::GetHeldPosition(const TBaseUnite &unit) const {
  return unit.GetPosition3D();
}

float TUnitStateServices::GetGroundHeight(float x, float y) const {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetAltitude(Vector3{x, y, 0.0f}, false) : 0.0f;
}

void TUnitStateServices::GetFlightAltitude(const TBaseUnite &, std::int32_t, float &altitude,
                                           float &variation) const {
  altitude = 0.0f;
  variation = 0.0f;
}

float TUnitStateServices::DrawUniform(float low, float high) {
  TWorld *world = TWorld::GetInstance();
  const float unit = world != nullptr ? world->RandomUnitFloat() : 0.5f;
  return low + (high - low) * unit;
}

float TUnitStateServices::GetSpeedBonusOnRoad(const TBaseUnite &) const {
  return 0.0f;
}

bool TUnitStateServices::IsInGroup(const TBaseUnite &) const {
  return false;
}

bool TUnitStateServices::CanFollowGroupMoves(const TBaseUnite &) const {
  return true;
}

void TUnitStateServices::RegisterFormationMove(TBaseUnite &, std::int32_t) {}

void TUnitStateServices::LeaveGroup(TBaseUnite &) {}

TModularUnitId TUnitStateServices::GetCompany(const TBaseUnite &) const {
  return {};
}

void TUnitStateServices::OfferAutomaticBehaviour(TBaseUnite &, const TAutomaticCandidate &) {}

bool TUnitStateServices::HoldsAutomaticBehaviour(const TBaseUnite &) const {
  return false;
}

bool TUnitStateServices::IsOutOfAction(const TBaseUnite &unit) const {
  return unit.IsKillRequested();
}

bool TUnitStateServices::IsOutOfFuel(const TBaseUnite &unit) const {
  float fuel = 0.0f;
  return TBaseUniteNeighbours::Get().GetFuel(unit, fuel) && fuel <= 0.0f;
}

bool TUnitStateServices::CanDeployCommand(const TBaseUnite &) const {
  return false;
}

float TUnitStateServices::GetMaxRange(const TBaseUnite &, const TBaseUnite &) const {
  return 0.0f;
}

bool TUnitStateServices::CanEngage(const TBaseUnite &, const TBaseUnite &, bool) const {
  return false;
}

void TUnitStateServices::SetForcedTarget(TBaseUnite &unit, TBaseUnite *target) {
  if (IUnitWeaponManager *weapons = unit.GetWeaponManager()) {
    weapons->SetTarget(target);
  }
}

bool TUnitStateServices::IndirectFireAccepts(const TBaseUnite &, const TBaseUnite &) const {
  return false;
}

bool TUnitStateServices::IsReportedTo(const TBaseUnite &target, const TTeam *team) const {
  return target.IsVisibleForTeam(team);
}

float TUnitStateServices::GetSightRange(const TBaseUnite &unit, const TBaseUnite &) const {
  return TBaseUniteNeighbours::Get().GetEffectiveVisionDistance(unit);
}

bool TUnitStateServices::AreWeaponsBusy(const TBaseUnite &, float) const {
  return false;
}

bool TUnitStateServices::CanAttackNow(const TBaseUnite &, const TBaseUnite &) const {
  return false;
}

TAutomaticCandidate TUnitStateServices::ChooseAttackWhileMoving(TBaseUnite &) {
  return {};
}

TAutomaticCandidate TUnitStateServices::ChooseAutomaticBehaviour(TBaseUnite &) {
  return {};
}

TAutomaticCandidate TUnitStateServices::ChooseDefence(TBaseUnite &) {
  return {};
}

TAutomaticCandidate TUnitStateServices::ChooseThreat(TBaseUnite &) {
  return {};
}

TBaseUnite *TUnitStateServices::GetMostDangerousEnemy(TBaseUnite &) {
  return nullptr;
}

float TUnitStateServices::EvaluateThreat(TBaseUnite &) {
  return 0.0f;
}

bool TUnitStateServices::GetFleeTarget(TBaseUnite &, Vector3 &) {
  return false;
}

void TUnitStateServices::ReportDefence(TBaseUnite &, bool, std::uint16_t) {}

bool TUnitStateServices::DescriptorCanEngage(const TBaseUnite &, const TBaseUnite &) const {
  return false;
}

float TUnitStateServices::GetCombatDistance(const TBaseUnite &, const TBaseUnite &) const {
  return 0.0f;
}

bool TUnitStateServices::IsRadioSilent(const TBaseUnite &) const {
  return false;
}

bool TUnitStateServices::IsInBuilding(const TBaseUnite &) const {
  return false;
}

void TUnitStateServices::GetBuildingExit(const TBaseUnite &unit, Vector3 &from, Vector3 &to) const {
  from = unit.GetPosition3D();
  to = from;
}

void TUnitStateServices::ClearBuildingLink(TBaseUnite &) {}

float TUnitStateServices::GetLandingTime(const TBaseUnite &) const {
  return -1.0f;
}

void TUnitStateServices::SetLandingTime(TBaseUnite &, float) {}

void TUnitStateServices::SetRotor(TBaseUnite &, float, float) {}

} // namespace Qelvane::IA
