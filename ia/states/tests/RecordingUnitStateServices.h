// A recording stand-in for the modules the unit states reach: each call is logged by name, each
// answer is settable, and move requests are kept so that tests can answer them with the
// movement handler's end-of-request event. Installed for the length of a fixture.
#pragma once

#include "ia/settlement/SimulationMessages.h"
#include "ia/states/StateMachineEvents.h"
#include "ia/states/StateMachineModule.h"
#include "ia/states/UnitStateServices.h"

#include <map>
#include <string>
#include <vector>

namespace Qelvane::IA::StateMachineTest {

class RecordingUnitStateServices : public TUnitStateServices {
public:
  RecordingUnitStateServices() { Install(this); }
  ~RecordingUnitStateServices() override { Install(nullptr); }
  RecordingUnitStateServices(const RecordingUnitStateServices &) = delete;
  RecordingUnitStateServices &operator=(const RecordingUnitStateServices &) = delete;

  std::int32_t GetMovementKind(const TBaseUnite &) const override { return MovementKind; }
  bool IsFlying(const TBaseUnite &) const override { return Flying; }
  std::int32_t GetAltitudeState(const TBaseUnite &) const override {
    return Flying ? AltitudeState : kLanded;
  }
  bool AcceptsFlightLevel(const TBaseUnite &, std::int32_t level) const override {
    return level == kLowAltitude ? AcceptsLowAltitude
           : level == kLanded    ? AcceptsLanding
                                 : AcceptsNearGround;
  }
  void SetCompanyFlightLevel(TBaseUnite &, std::int32_t level) override {
    Note("company-level" + std::to_string(level));
  }
  void SetFlightLevel(TBaseUnite &, std::int32_t level) override {
    Note("level" + std::to_string(level));
  }
  void NotifyFlightArrived(TBaseUnite &) override { Note("arrived"); }
  std::int32_t NextRequestId() override { return ++LastRequest; }
  void StartMove(TBaseUnite &, const TUnitMoveRequest &request) override {
    Requests.push_back(request);
    Note("move");
  }
  void StopMovement(TBaseUnite &) override { Note("stop"); }
  void Hover(TBaseUnite &) override { Note("hover"); }
  Vector3 GetFormationPlace(const TBaseUnite &) const override { return FormationPlace; }
  bool GetGoalAtRange(const TBaseUnite &, const Vector3 &from, float,
                      Vector3 &goal) const override {
    goal = from;
    return HasGoal;
  }
  void SetStopDistance(TBaseUnite &, bool on, float distance) override {
    Note(std::string(on ? "stop-distance-on" : "stop-distance-off") +
         std::to_string(int(distance)));
  }
  float GetGroundHeight(float, float) const override { return Ground; }
  void GetFlightAltitude(const TBaseUnite &, std::int32_t level, float &altitude,
                         float &variation) const override {
    altitude = level == kNearGround ? NearGroundAltitude : LowAltitude;
    variation = Variation;
  }
  float DrawUniform(float low, float high) override {
    Draws.push_back({low, high});
    return low + (high - low) * NextDraw;
  }
  bool IsInGroup(const TBaseUnite &) const override { return InGroup; }
  bool CanFollowGroupMoves(const TBaseUnite &) const override { return FollowsGroupMoves; }
  void RegisterFormationMove(TBaseUnite &, std::int32_t requestId) override {
    Note("formation" + std::to_string(requestId));
  }
  void LeaveGroup(TBaseUnite &) override { Note("leave group"); }
  TModularUnitId GetCompany(const TBaseUnite &) const override { return Company; }
  void OfferAutomaticBehaviour(TBaseUnite &, const TAutomaticCandidate &candidate) override {
    Note("offer" + std::to_string(candidate.State));
  }
  bool IsOutOfFuel(const TBaseUnite &) const override { return OutOfFuel; }
  bool CanDeployCommand(const TBaseUnite &) const override { return DeployableCommand; }
  float GetMaxRange(const TBaseUnite &, const TBaseUnite &) const override { return Range; }
  bool CanEngage(const TBaseUnite &, const TBaseUnite &, bool directRequired) const override {
    return directRequired ? CanEngageDirect : CanEngageIndirect;
  }
  void SetForcedTarget(TBaseUnite &, TBaseUnite *target) override {
    ForcedTargets.push_back(target);
  }
  bool IndirectFireAccepts(const TBaseUnite &, const TBaseUnite &) const override {
    return IndirectAccepts;
  }
  bool IsReportedTo(const TBaseUnite &, const TTeam *) const override { return Reported; }
  float GetSightRange(const TBaseUnite &, const TBaseUnite &) const override { return Range; }
  bool AreWeaponsBusy(const TBaseUnite &, float value) const override {
    BusyTestValue = value;
    return WeaponsBusy;
  }
  bool CanAttackNow(const TBaseUnite &, const TBaseUnite &) const override { return AttackNow; }
  TAutomaticCandidate ChooseAttackWhileMoving(TBaseUnite &) override { return AttackCandidate; }
  TAutomaticCandidate ChooseAutomaticBehaviour(TBaseUnite &) override { return AutoCandidate; }
  bool IsInBuilding(const TBaseUnite &) const override { return InBuilding; }
  void ClearBuildingLink(TBaseUnite &) override {
    InBuilding = false;
    Note("unlink");
  }
  float GetLandingTime(const TBaseUnite &) const override { return LandingTime; }
  void SetRotor(TBaseUnite &, float power, float duration) override {
    Rotor.push_back({power, duration});
  }
  bool FindLandingPoint(const TBaseUnite &, Vector3 &point) const override {
    point = LandingPoint;
    return CanLand;
  }
  bool IsOutOfAction(const TBaseUnite &unit) const override {
    return OutOfAction || unit.IsKillRequested();
  }

  void Note(const std::string &call) { Calls.push_back(call); }
  int Count(const std::string &call) const {
    int n = 0;
    for (const std::string &c : Calls) {
      n += c == call ? 1 : 0;
    }
    return n;
  }
  // The movement handler's end of the request (event 2) as the unit's state machine hears it.
  static bool EndRequest(TStateMachineModule &machine, std::int32_t requestId,
                         std::int32_t event = StateMachineEvent::MoveEnded) {
    TIAUnitStateMachineEventMessage message;
    message.Unit = machine.GetUnitId();
    message.EventCode = event;
    message.Value = requestId;
    const TStateMachineEventParameters_IAMessage parameters(message);
    return machine.DispatchEvent(event, &parameters);
  }

  std::int32_t MovementKind = 0;
  bool Flying = false;
  std::int32_t AltitudeState = kNearGround;
  bool AcceptsLowAltitude = false;
  bool AcceptsLanding = false;
  bool AcceptsNearGround = true;
  std::int32_t LastRequest = 100;
  std::vector<TUnitMoveRequest> Requests;
  Vector3 FormationPlace{};
  bool HasGoal = true;
  float Ground = 0.0f;
  float NearGroundAltitude = 0.0f;
  float LowAltitude = 0.0f;
  float Variation = 0.0f;
  float NextDraw = 0.5f;
  std::vector<std::pair<float, float>> Draws;
  bool InGroup = false;
  bool FollowsGroupMoves = true;
  TModularUnitId Company;
  bool OutOfFuel = false;
  bool DeployableCommand = false;
  float Range = 0.0f;
  bool CanEngageDirect = false;
  bool CanEngageIndirect = false;
  std::vector<TBaseUnite *> ForcedTargets;
  bool IndirectAccepts = false;
  bool Reported = false;
  mutable float BusyTestValue = 0.0f;
  bool WeaponsBusy = false;
  bool AttackNow = false;
  TAutomaticCandidate AttackCandidate;
  TAutomaticCandidate AutoCandidate;
  bool InBuilding = false;
  float LandingTime = -1.0f;
  std::vector<std::pair<float, float>> Rotor;
  Vector3 LandingPoint{};
  bool CanLand = true;
  bool OutOfAction = false;
  std::vector<std::string> Calls;
};

} // namespace Qelvane::IA::StateMachineTest
