#include "ia/groups/TargetPosition.h"

#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

TTargetPosition::TTargetPosition(const Vector3 &destination, std::int32_t mode, std::int32_t flag)
    : TTargetWithPath(mode, flag), Destination(destination) {}

TTargetPosition::TTargetPosition(const TPath &path, std::int32_t mode, std::int32_t flag)
    : TTargetWithPath(mode, flag) {
  TakeGivenPath(path);
  if (!path.IsEmpty()) {
    const Vector2 &end = path.GetSegment(path.GetSegmentCount() - 1).End;
    Destination = {end.x, end.y, 0.0f};
  }
}

void TTargetPosition::FillState(TSaveWriter &writer) const {
  TTargetWithPath::FillState(writer);
  writer.WriteValue(Destination.x);
  writer.WriteValue(Destination.y);
  writer.WriteValue(Destination.z);
}

bool TTargetPosition::LoadState(TSaveReader &reader) {
  if (!TTargetWithPath::LoadState(reader)) {
    return false;
  }
  Destination.x = reader.ReadValue<float>();
  Destination.y = reader.ReadValue<float>();
  Destination.z = reader.ReadValue<float>();
  return !reader.HasFailed();
}

void TTargetPositionDefaultPathFind::ComputePath(const TPathMover &unit) {
  const std::int32_t mode = EffectiveMode(unit);
  SetLastMode(mode);
  ComputePathTo(unit, Destination, mode);
}

bool TTargetPositionDefaultPathFind::NeedsNewPath(float time, const TPathMover &unit) const {
  (void)time;
  return EffectiveMode(unit) != GetLastMode();
}

} // namespace Qelvane::IA
