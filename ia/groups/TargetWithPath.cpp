#include "ia/groups/TargetWithPath.h"

#include "ia/groups/PathFinder.h"
#include "ia/save/SaveStream.h"

#include <cmath>
#include <limits>

namespace Qelvane::IA {

namespace {

constexpr std::int32_t kDefaultRequestedMode = kPathSearchLayer;

std::uint8_t RequestedModeBits(std::int32_t mode) {
  return std::uint8_t((mode & 3) << TTargetWithPath::kRequestedModeShift);
}

} // namespace

TTargetWithPath::TTargetWithPath() : Flags(RequestedModeBits(kDefaultRequestedMode)) {}

TTargetWithPath::TTargetWithPath(bool creationFlag)
    : Flags(std::uint8_t(RequestedModeBits(kDefaultRequestedMode) |
                         (creationFlag ? kCreationFlag : 0))) {}

TTargetWithPath::TTargetWithPath(std::int32_t mode, std::int32_t flag)
    : Flags(std::uint8_t(RequestedModeBits(mode) | ((flag & 1) != 0 ? kCreationFlag : 0))) {}

Vector3 TTargetWithPath::GetDestination() const {
  if (Path.IsEmpty()) {
    const float inf = std::numeric_limits<float>::infinity();
    return {inf, inf, inf};
  }
  const Vector2 &end = Path.GetSegment(Path.GetSegmentCount() - 1).End;
  return {end.x, end.y, EndZ};
}

float TTargetWithPath::GetRemainingDistance(const Vector2 &point,
                                            std::uint32_t segmentIndex) const {
  if (Path.IsEmpty() || segmentIndex >= Path.GetSegmentCount()) {
    return 0.0f;
  }
  const TPathProgress progress{&Path, point, std::int32_t(segmentIndex)};
  return progress.GetRemainingLength();
}

void TTargetWithPath::FillState(TSaveWriter &writer) const {
  Path.FillState(writer);
  writer.WriteValue(EndZ);
  writer.WriteValue(OverrideRoadWeight);
  writer.WriteValue(OverrideSecondWeight);
  writer.WriteValue(PathLength);
  writer.WriteValue(Flags);
  writer.WriteValue(Computed);
}

bool TTargetWithPath::LoadState(TSaveReader &reader) {
  Path.Clear();
  if (!Path.LoadState(reader)) {
    return false;
  }
  EndZ = reader.ReadValue<float>();
  OverrideRoadWeight = reader.ReadValue<float>();
  OverrideSecondWeight = reader.ReadValue<float>();
  PathLength = reader.ReadValue<float>();
  Flags = reader.ReadValue<std::uint8_t>();
  Computed = reader.ReadValue<std::uint8_t>();
  return !reader.HasFailed();
}

bool TTargetWithPath::IsRoadSegment(std::uint32_t index) const {
  return index < Path.GetSegmentCount() && Path.GetSegment(index).IsOnRoad();
}

void TTargetWithPath::AppendRemainingSegments(TPath &out, std::uint32_t index) const {
  for (std::uint32_t next = index + 1; next < Path.GetSegmentCount(); ++next) {
    out.AddSegmentRaw(Path.GetSegment(next));
  }
}

bool TTargetWithPath::RefreshPath(float time, const TPathMover &unit) {
  if ((Flags & kSkipNextRefresh) == 0 && (!IsComputed() || NeedsNewPath(time, unit))) {
    ComputePath(unit);
    Computed = 1;
    return true;
  }
  Flags &= std::uint8_t(~kSkipNextRefresh);
  return false;
}

void TTargetWithPath::ComputePathTo(const TPathMover &unit, const Vector3 &destination,
                                    std::int32_t mode) {
  if ((Flags & kSkipNextRefresh) == 0) {
    Path.Clear();
    const bool overrides = (Flags & kOverridesSet) != 0;
    TPathRequest request({unit.Position.x, unit.Position.y}, {destination.x, destination.y},
                         nullptr, nullptr, overrides ? OverrideRoadWeight : unit.RoadWeight,
                         overrides ? OverrideSecondWeight : 0.0f, mode, unit.MovementKind,
                         unit.SkipSearch || unit.World == nullptr, nullptr, nullptr);
    EndZ = destination.z;
    if (unit.World != nullptr) {
      unit.World->GetDefaultFinder().FindPathWithFallback(request, Path, *unit.World);
    } else {
      Path.AddSegmentRaw(TSegmentPath(request.Start, request.End));
    }
  }
  PathLength = Path.GetCost(0.0f);
}

void TTargetWithPath::SetOverrides(float roadWeight, float secondWeight) {
  Flags |= kOverridesSet;
  OverrideRoadWeight = roadWeight;
  OverrideSecondWeight = secondWeight;
}

std::int32_t TTargetWithPath::EffectiveMode(const TPathMover &unit) const {
  const std::int32_t requested = GetRequestedMode();
  return requested == kPathSearchLayerWithRoads && unit.RoadFlag ? kPathSearchLayer : requested;
}

void TTargetWithPath::SetLastMode(std::int32_t mode) {
  Flags = std::uint8_t((Flags & ~kLastModeMask) | (mode & kLastModeMask));
}

void TTargetWithPath::TakeGivenPath(const TPath &path) {
  Path = path;
  PathLength = Path.GetCost(0.0f);
  Flags |= kSkipNextRefresh;
}

} // namespace Qelvane::IA
