// What group paths ask of the rest of the simulation: the formation that lays members out, the
// strategic layer's group path query, and the unit-side answers (road weight, weapon reach,
// predicted position, the member's movement handler taking a formation target). One object,
// installed by the world's owner; the defaults answer from the world: the settlement layer's
// formation plan, one route request from the members' centre on the loaded map (straight without
// one), the unit and its movement handler; weapon reach and hosting stand in (never) until their
// owning layers exist.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/groups/GroupFormationPort.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TBaseUnite;
class TPath;

class TGroupPathNeighbours {
public:
  virtual ~TGroupPathNeighbours() = default;
  // The installed neighbours; the process default when none was installed.
  static TGroupPathNeighbours &Get();
  // Installs (null: back to the default); not owned.
  static void Install(TGroupPathNeighbours *neighbours);

  // --- Formation and path query ---
  // A new formation built from the setup (not started).
  virtual std::unique_ptr<IGroupFormation> MakeFormation(const TGroupFormationSetup &setup);
  // Appends to path the group route of the members towards point (leader may be null).
  virtual void ComputeGroupPath(std::int32_t orderType, const evector<TBaseUnite *> &members,
                                const Vector2 &point, TBaseUnite *leader, std::int32_t pathMode,
                                TPath &path);
  // Appends to path the approach of member towards the leader it attacks.
  virtual void ComputeAttackApproach(TBaseUnite &member, TBaseUnite &leader, std::int32_t pathMode,
                                     TPath &path);

  // --- Unit side ---
  // The kind's gain on roads; 0 for units that gain nothing there. Group orders, the forming of
  // groups and group paths all read a unit's road weight here.
  virtual float GetRoadWeight(const TBaseUnite &unit) const;
  // Whether target is within the unit's weapon reach.
  virtual bool IsInWeaponReach(const TBaseUnite &unit, const TBaseUnite &target) const;
  // The unit's host-module flag: its predicted position is followed instead of its position.
  virtual bool QueryHostModuleFlag(const TBaseUnite &unit) const;
  // Where the unit's movement handler expects it after seconds.
  virtual Vector3 PredictPosition(const TBaseUnite &unit, float seconds) const;
  // The point brought inside the map's rectangle (z kept).
  virtual Vector3 ClampToMap(const Vector3 &point) const;

  // --- Movement handler ---
  // Whether the unit's handler follows paths (land vehicle, helicopter).
  virtual bool HasPathFollowingHandler(const TBaseUnite &unit) const;
  // Whether the unit's handler takes the common route as it is.
  virtual bool AcceptsCommonPath(const TBaseUnite &unit, const TPath &path) const;
  // Makes a formation target of the path in the path mode and starts it on the unit's handler.
  virtual void StartFormationTarget(TBaseUnite &unit, const TPath &path, std::int32_t pathMode,
                                    bool accepted, const Vector2 &facing, std::int32_t serial);
};

} // namespace Qelvane::IA
