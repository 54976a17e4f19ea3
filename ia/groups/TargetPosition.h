// Targets that lead a unit to a fixed point. The default form searches its path with the world's
// path finder in the mode it was asked for, dropping road preference while the unit's road flag
// is set, and searches again when that changes.
#pragma once

#include "ia/groups/TargetWithPath.h"

namespace Qelvane::IA {

class TTargetPosition : public TTargetWithPath {
public:
  // Destination (0, 0, 0), for loading.
  TTargetPosition() = default;
  TTargetPosition(const Vector3 &destination, std::int32_t mode, std::int32_t flag);
  // Takes the given path, kept through the first refresh; the destination is its last End.
  TTargetPosition(const TPath &path, std::int32_t mode, std::int32_t flag);

  // The stored destination.
  Vector3 GetDestination() const override { return Destination; }
  // The path target's fields, then x, y, z.
  void FillState(TSaveWriter &writer) const override;
  bool LoadState(TSaveReader &reader) override;

protected:
  Vector3 Destination{};
};

class TTargetPositionDefaultPathFind : public TTargetPosition {
public:
  using TTargetPosition::TTargetPosition;

  std::int32_t GetTargetKind() const override { return kTargetPositionDefaultPathFind; }
  // Searches to the destination in the effective mode, remembered as the last mode.
  void ComputePath(const TPathMover &unit) override;
  // The effective mode differs from the last one.
  bool NeedsNewPath(float time, const TPathMover &unit) const override;
};

} // namespace Qelvane::IA
