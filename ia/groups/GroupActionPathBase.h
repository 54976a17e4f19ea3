// The path action of a group: the object that holds the group's common route and hands each
// member its own route once the members are ready to follow. The group owns one (the order's path
// computer, or the production's exit path); the members' follow-the-group states report to it
// through the group. This base keeps what every path action shares and saves: the leader the
// group follows or attacks, the members the route serves, who reported ready and with which
// order serial, the route, the order type and the path mode.
#pragma once

#include "core/memory/KillablePtr.h"
#include "core/runtime/Vector.h"
#include "ia/groups/GroupOrderManager.h"
#include "ia/movement/Path.h"
#include "ia/orders/UnitOffsetTable.h"
#include "ia/save/SaveStream.h"
#include "ia/world/TaskIA.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Qelvane::IA {

class TBaseUnite;
class TFormationEnvelop;

class TGroupActionPathBase {
public:
  using TReferences = IGroupOrderUnitReferences<TBaseUnite>;

  // Path modes of the route requests.
  static constexpr std::int32_t kPathModeRoadGraphFirst = 0;
  static constexpr std::int32_t kPathModeNavGraph = 1;
  static constexpr std::int32_t kPathModeNavGraphRoads = 2;
  // The path mode of a group: the plain graph, but, when every member gains on roads, the road
  // graph first when asked, else the graph preferring roads unless roads are not to be preferred.
  static std::int32_t ChoosePathMode(bool allGainOnRoads, bool roadGraphFirst,
                                     bool noRoadPreference);

  // For loading: everything empty, filled by LoadState.
  TGroupActionPathBase() = default;
  // The leader (may be null), a copy of the route and the order type; paths count as distributed.
  TGroupActionPathBase(std::int32_t orderType, const TPath &path, TBaseUnite *leader);
  TGroupActionPathBase(const TGroupActionPathBase &) = delete;
  TGroupActionPathBase &operator=(const TGroupActionPathBase &) = delete;
  virtual ~TGroupActionPathBase() = default;

  virtual bool IsPathComputer() const { return false; }
  virtual bool IsProductionPath() const { return false; }
  // Writes the shared record.
  virtual void FillState(TSaveWriter &writer, const TReferences &references) const;
  // Reads the shared record; false (the reader failed) when the bytes end early. Ids that name no
  // unit are dropped; counts are never trusted for allocation.
  virtual bool LoadState(TSaveReader &reader, const TReferences &references);
  // Rebuilds what a save does not hold, once the units are back.
  virtual void AfterLoad() = 0;
  // A member reports ready to follow, with its order serial.
  virtual void AddReadyUnit(TBaseUnite *unit, std::int32_t serial) = 0;
  // A member no longer follows (it stays a member).
  virtual void RemoveFollower(TBaseUnite *unit) = 0;
  // A member leaves; answers the formation's answer.
  virtual bool RemoveUnit(TBaseUnite *unit) = 0;
  // The envelope of the members' lanes; null when there is none.
  virtual TFormationEnvelop *GetFormationEnvelop() const { return nullptr; }
  // Whether the action still waits for units, so that its group must outlive its members.
  virtual bool HasPendingWork() const = 0;
  // Re-plans the route after the group's situation changed.
  virtual void Recompute() = 0;

  // The leader; null when none or when it is gone.
  TBaseUnite *GetLeader() const { return Leader.Get(); }
  // True when there is no leader, or it is no longer alive.
  bool IsLeaderGone() const;
  const evector<TBaseUnite *> &GetMembers() const { return Members; }
  const evector<TBaseUnite *> &GetReadyUnits() const { return ReadyUnits; }
  const TPath &GetPath() const { return Path; }
  std::int32_t GetOrderType() const { return OrderType; }
  std::int32_t GetPathMode() const { return PathMode; }
  bool IsMonitorScheduled() const { return MonitorScheduled; }
  bool ArePathsDistributed() const { return PathsDistributed; }
  // The serial the unit reported ready with; null when it has none pending.
  const std::int32_t *FindReadySerial(const TBaseUnite *unit) const;
  const TUnitOffsetTable &GetLoadedOffsetsA() const { return LoadedOffsetsA; }
  const TUnitOffsetTable &GetLoadedOffsetsB() const { return LoadedOffsetsB; }

protected:
  // Sets the unit's serial (replacing an earlier one).
  void SetReadySerial(TBaseUnite *unit, std::int32_t serial);
  // Takes the unit out of the list, the last element moving into its place; false when absent.
  static bool RemoveSwappingLast(evector<TBaseUnite *> &list, const TBaseUnite *unit);
  static void FillUnitList(TSaveWriter &writer, const TReferences &references,
                           const evector<TBaseUnite *> &list);
  static bool LoadUnitList(TSaveReader &reader, const TReferences &references,
                           evector<TBaseUnite *> &list);
  // Writes the count of entries whose unit is a member, then those entries in table order.
  void FillOffsets(TSaveWriter &writer, const TReferences &references,
                   const TUnitOffsetTable &table) const;
  static bool LoadOffsets(TSaveReader &reader, const TReferences &references,
                          TUnitOffsetTable &table);

  TKillablePtr<TBaseUnite> Leader;
  evector<TBaseUnite *> Members;
  evector<TBaseUnite *> ReadyUnits;
  TPath Path;
  std::int32_t OrderType = 0;
  std::int32_t PathMode = 0;
  bool MonitorScheduled = false;
  bool PathsDistributed = false;
  // Looked up only, never walked into decisions: kept in report order.
  evector<std::pair<TBaseUnite *, std::int32_t>> ReadySerials;
  TUnitOffsetTable LoadedOffsetsA;
  TUnitOffsetTable LoadedOffsetsB;
  std::unique_ptr<TTaskIADeterministe> MonitorTask;
};

} // namespace Qelvane::IA
