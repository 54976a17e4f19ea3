// The path action of a group moving under one order: it keeps the order's destination, facing
// and formation, and once every member reported ready it hands each member its own route (its
// formation slot along the common route) as a formation target of its movement handler. When the
// order follows or attacks a leader that moves, a deterministic monitor wakes every 2 s of game
// time while the leader lives, re-plans the common route towards the leader and hands new routes
// to the members that asked for one.
#pragma once

#include "core/math/QelVector.h"
#include "ia/groups/GroupActionPathBase.h"
#include "ia/groups/GroupFormationPort.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TGroupActionPathComputer final : public TGroupActionPathBase {
public:
  // Game seconds between two monitor runs (10 ticks of 0.2 s).
  static constexpr float kMonitorPeriodSeconds = 2.0f;
  // How far ahead of its slot a member asking for an advance is kept back.
  static constexpr float kAdvanceMargin = 3000.0f;
  // How far ahead in seconds a leader hosting the group is predicted.
  static constexpr float kLeaderPredictionSeconds = 5.0f;

  // For loading: no formation until AfterLoad.
  TGroupActionPathComputer() = default;
  // The path of an order given to members; options[0] prefers the road graph, options[1] turns
  // road preference off. Builds and starts the formation; creates the monitor (not scheduled)
  // when the leader has a movement handler.
  TGroupActionPathComputer(std::int32_t orderType, const Vector3 &destination,
                           const evector<TBaseUnite *> &members, const TUnitOffsetTable &offsetsA,
                           const TUnitOffsetTable &offsetsB, const TPath &path, TBaseUnite *leader,
                           const std::uint8_t options[2], bool directPaths, const Vector2 &facing);
  ~TGroupActionPathComputer() override;

  // Monitor ticks: the period in ticks, rounded down.
  static std::int32_t GetMonitorPeriodTicks();
  // A positive advance less the margin, never below 0; other advances unchanged.
  static float ApplyAdvanceMargin(float advance);

  bool IsPathComputer() const override { return true; }
  void FillState(TSaveWriter &writer, const TReferences &references) const override;
  bool LoadState(TSaveReader &reader, const TReferences &references) override;
  void AfterLoad() override;
  // Records the serial; the last distinct member to report gets every member its route.
  void AddReadyUnit(TBaseUnite *unit, std::int32_t serial) override;
  void RemoveFollower(TBaseUnite *unit) override;
  // Drops the member; when every member left is ready and waited for this one alone, they get
  // their routes.
  bool RemoveUnit(TBaseUnite *unit) override;
  TFormationEnvelop *GetFormationEnvelop() const override;
  bool HasPendingWork() const override { return false; }
  void Recompute() override;

  // Hands the units whose follow flag is set their own routes.
  void Distribute(const evector<TBaseUnite *> &units);
  // Re-plans the common route towards the leader (its predicted position when it hosts).
  void PathToLeader();
  // Re-plans the common route towards the point; not for orders aimed at a unit or a spot.
  void PathToPoint(const Vector3 &point);
  // The monitor's run: re-plan and redistribute when members ask, then wait one period; stops
  // for good once the leader is gone.
  void MonitorNeedRecomputing();

  IGroupFormation *GetFormation() const { return Formation.get(); }
  const Vector3 &GetDestination() const { return Destination; }
  const Vector2 &GetFacing() const { return Facing; }
  bool HasDirectPaths() const { return DirectPaths; }
  bool IsFollowingLeader() const { return FollowLeader; }
  TTaskIADeterministe *GetMonitorTask() const { return MonitorTask.get(); }

private:
  // Builds, starts and installs a new formation over the members and the current route;
  // restored slots are the saved formation's own and are kept as they stand.
  void ReplaceFormation(const TUnitOffsetTable &offsetsA, const TUnitOffsetTable &offsetsB,
                        const Vector3 &destination, bool restored = false);
  void CreateMonitor();

  std::unique_ptr<IGroupFormation> Formation;
  Vector2 Facing{0.0f, 0.0f};
  Vector3 Destination{0.0f, 0.0f, 0.0f};
  bool DirectPaths = false;
  bool FollowLeader = false;
};

} // namespace Qelvane::IA
