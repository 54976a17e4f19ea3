// What the group tests share: the unit world of the base unit tests with a group list, units
// placed on the ground with a movement handler of the kind asked, saveable ids as save
// references, and group path neighbours that record what group paths ask of them (formations
// built, routes asked for, formation targets started) and answer what each test sets.
#pragma once

#include "ia/groups/Group.h"
#include "ia/groups/GroupActionPathComputer.h"
#include "ia/groups/GroupList.h"
#include "ia/groups/GroupPathNeighbours.h"
#include "ia/save/SavedBytes.h"
#include "ia/unit/tests/BaseUniteTestSupport.h"
#include "ia/unit/tests/FakeMovementHandler.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Qelvane::IA::GroupTest {

inline const std::uint8_t *BytesOf(const std::string &bytes) {
  return reinterpret_cast<const std::uint8_t *>(bytes.data());
}

using FakeHandler = UnitTest::FakeMovementHandler;

// A formation as it was built, and what was asked of it since.
struct BuiltFormation {
  std::vector<TBaseUnite *> Members;
  TUnitOffsetTable OffsetsA;
  TUnitOffsetTable OffsetsB;
  std::uint32_t PathSegments = 0;
  Vector3 Destination{};
  bool DirectPaths = false;
  bool SlotsAsGiven = false;
  std::uint8_t Flags[3] = {};
  bool Started = false;
  std::vector<std::pair<TBaseUnite *, float>> UnitPathCalls;
  std::vector<std::pair<bool, bool>> Switches;
  std::vector<TBaseUnite *> Removed;
};

class FakeFormation final : public IGroupFormation {
public:
  FakeFormation(BuiltFormation &log, const std::map<TBaseUnite *, TPath> &routes)
      : Log(log), Routes(routes) {}
  void StartForUnits() override { Log.Started = true; }
  void ComputeUnitPath(TBaseUnite &unit, float advance, TBaseUnite *, TPath &path, bool g,
                       bool f) override {
    Log.UnitPathCalls.push_back({&unit, advance});
    Log.Switches.push_back({g, f});
    auto found = Routes.find(&unit);
    if (found != Routes.end()) {
      path = found->second;
    }
  }
  bool RemoveUnit(TBaseUnite *unit) override {
    Log.Removed.push_back(unit);
    return true;
  }
  TFormationEnvelop *GetFormationEnvelop() const override { return nullptr; }
  Vector3 GetDestination() const override { return Log.Destination; }
  const TUnitOffsetTable &GetOffsetsA() const override { return Log.OffsetsA; }
  const TUnitOffsetTable &GetOffsetsB() const override { return Log.OffsetsB; }

private:
  BuiltFormation &Log;
  const std::map<TBaseUnite *, TPath> &Routes;
};

struct StartedTarget {
  TBaseUnite *Unit;
  TPath Path;
  std::int32_t PathMode;
  bool Accepted;
  Vector2 Facing;
  std::int32_t Serial;
};

struct RouteQuery {
  std::string Kind;
  std::int32_t OrderType;
  Vector2 Point;
  TBaseUnite *Leader;
  std::int32_t PathMode;
};

class RecordingPathNeighbours final : public TGroupPathNeighbours {
public:
  std::unique_ptr<IGroupFormation> MakeFormation(const TGroupFormationSetup &setup) override {
    Formations.push_back(std::make_unique<BuiltFormation>());
    BuiltFormation &built = *Formations.back();
    built.Members.assign(setup.Members->begin(), setup.Members->end());
    built.OffsetsA = *setup.OffsetsA;
    built.OffsetsB = *setup.OffsetsB;
    built.PathSegments = setup.Path->GetSegmentCount();
    built.Destination = setup.Destination;
    built.DirectPaths = setup.DirectPaths;
    built.SlotsAsGiven = setup.SlotsAsGiven;
    built.Flags[0] = setup.Flag2;
    built.Flags[1] = setup.Flag3;
    built.Flags[2] = setup.Flag4;
    return std::make_unique<FakeFormation>(built, UnitRoutes);
  }
  void ComputeGroupPath(std::int32_t orderType, const evector<TBaseUnite *> &, const Vector2 &point,
                        TBaseUnite *leader, std::int32_t pathMode, TPath &path) override {
    Queries.push_back({"group", orderType, point, leader, pathMode});
    path.AddSegmentRaw(TSegmentPath({0.0f, 0.0f}, point));
  }
  void ComputeAttackApproach(TBaseUnite &, TBaseUnite &leader, std::int32_t pathMode,
                             TPath &) override {
    Queries.push_back({"attack", 0, {}, &leader, pathMode});
  }
  float GetRoadWeight(const TBaseUnite &unit) const override {
    return RoadUnits.count(&unit) != 0 ? 1.0f : 0.0f;
  }
  bool IsInWeaponReach(const TBaseUnite &unit, const TBaseUnite &) const override {
    return InReach.count(&unit) != 0;
  }
  bool QueryHostModuleFlag(const TBaseUnite &unit) const override {
    return Hosts.count(&unit) != 0;
  }
  Vector3 PredictPosition(const TBaseUnite &, float seconds) const override {
    PredictedSeconds.push_back(seconds);
    return Predicted;
  }
  bool AcceptsCommonPath(const TBaseUnite &unit, const TPath &) const override {
    AcceptAsked.push_back(&unit);
    return Refusing.count(&unit) == 0;
  }
  void StartFormationTarget(TBaseUnite &unit, const TPath &path, std::int32_t pathMode,
                            bool accepted, const Vector2 &facing, std::int32_t serial) override {
    Started.push_back({&unit, path, pathMode, accepted, facing, serial});
  }

  BuiltFormation &LastFormation() { return *Formations.back(); }

  std::vector<std::unique_ptr<BuiltFormation>> Formations;
  std::map<TBaseUnite *, TPath> UnitRoutes;
  std::vector<RouteQuery> Queries;
  std::set<const TBaseUnite *> RoadUnits;
  std::set<const TBaseUnite *> InReach;
  std::set<const TBaseUnite *> Hosts;
  std::set<const TBaseUnite *> Refusing;
  Vector3 Predicted{};
  mutable std::vector<float> PredictedSeconds;
  mutable std::vector<const TBaseUnite *> AcceptAsked;
  std::vector<StartedTarget> Started;
};

// Saved references are the units' saveable ids.
struct UnitReferences final : TGroup::TReferences {
  std::int32_t IdOf(const TBaseUnite *unit) const override {
    return unit != nullptr ? unit->GetObjectId() : 0;
  }
  TBaseUnite *Resolve(std::int32_t id) const override {
    for (const auto &unit : *Units) {
      if (id != 0 && unit != nullptr && unit->GetObjectId() == id) {
        return unit.get();
      }
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<TBaseUnite>> *Units = nullptr;
};

// Records the path action calls a group makes; may claim work still pending.
class LoggingAction final : public TGroupActionPathBase {
public:
  LoggingAction(std::vector<std::string> &log, bool production, bool pending)
      : Log(log), Production(production), Pending(pending) {}
  ~LoggingAction() override { Log.push_back("deleted"); }
  bool IsProductionPath() const override { return Production; }
  void AfterLoad() override { Log.push_back("AfterLoad"); }
  void AddReadyUnit(TBaseUnite *, std::int32_t serial) override {
    Log.push_back("ready " + std::to_string(serial));
  }
  void RemoveFollower(TBaseUnite *) override { Log.push_back("RemoveFollower"); }
  bool RemoveUnit(TBaseUnite *) override {
    Log.push_back("RemoveUnit");
    return true;
  }
  bool HasPendingWork() const override { return Pending; }
  void Recompute() override {}

  std::vector<std::string> &Log;
  bool Production;
  bool Pending;
};

class GroupWorld : public UnitTest::UnitWorld {
protected:
  void SetUp() override {
    UnitTest::UnitWorld::SetUp();
    TGroupPathNeighbours::Install(&Paths);
    References.Units = &Units;
  }
  void TearDown() override {
    Groups.DeleteAll();
    TGroupPathNeighbours::Install(nullptr);
    UnitTest::UnitWorld::TearDown();
  }
  // A unit at (x, y) listening to nobody, with a movement handler of the kind (none when
  // negative).
  TBaseUnite &Place(float x, float y, std::int32_t handlerKind = IUnitMovementHandler::kLandVehicle) {
    TBaseUnite &unit = MakeUnit();
    auto *position = new UnitTest::FakePosition();
    position->Position = {x, y, 0.0f};
    unit.SetPositionModule(position, true);
    if (handlerKind >= 0) {
      Handlers.push_back(std::make_unique<FakeHandler>(handlerKind));
      unit.SetMouvementHandler(Handlers.back().get());
    }
    return unit;
  }
  static bool Listens(TBaseUnite &unit, const TGroup *group) {
    return unit.Get_PackSignaux_BaseUnite()->IsConnected(EPackSignaux_BaseUnite::Signal0, group);
  }
  std::string Save(const TGroupList &list) const {
    return SaveToBytes([&](TSaveWriter &writer) { list.FillState(writer, References); });
  }

  std::vector<std::unique_ptr<FakeHandler>> Handlers;
  RecordingPathNeighbours Paths;
  UnitReferences References;
  TGroupList Groups;
};

} // namespace Qelvane::IA::GroupTest
