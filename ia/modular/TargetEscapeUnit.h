// Keeps a unit at a distance from another unit: each time the path is computed, the destination
// is the point the given distance away from the other unit, straight out from it through the
// escaping unit. Once the other unit is gone the escape is over and the unit stays where it is.
#pragma once

#include "core/memory/KillablePtr.h"
#include "ia/groups/TargetWithPath.h"

namespace Qelvane::IA {

class TBaseUnite;

class TTargetEscapeUnit : public TTargetWithPath {
public:
  // Empty, for loading: no unit, distance 0.
  TTargetEscapeUnit();
  // Escapes from the unit to the distance, searching in the plain layer mode.
  TTargetEscapeUnit(TBaseUnite *from, float distance);

  std::int32_t GetTargetKind() const override { return kTargetEscapeUnit; }
  // Leads the unit to its escape point (its own position once the other unit is gone).
  void ComputePath(const TPathMover &unit) override;
  // True once the unit to escape from is gone.
  bool NeedsNewPath(float time, const TPathMover &unit) const override;
  // The path target's fields, then the escaped unit's id (0 for none) and the distance.
  void FillState(TSaveWriter &writer) const override;
  // Reads what FillState wrote and finds the unit again by its id (none when it is gone).
  bool LoadState(TSaveReader &reader) override;

  // The point the unit at position heads for.
  Vector3 EscapePointFrom(const Vector3 &position) const;
  // The unit escaped from; null once it is gone.
  TBaseUnite *GetEscapedUnit() const;
  float GetDistance() const { return Distance; }

private:
  float Distance = 0.0f;
  TKillablePtr<TBaseUnite> From;
};

} // namespace Qelvane::IA
