// Targets that carry their own movement path: the path is computed through the world's path
// finder when the target is refreshed, or given at construction and kept for one refresh. The
// flags record which search mode the path came from, so that a change of the unit's road flag
// asks for a new path.
#pragma once

#include "ia/groups/PathMover.h"
#include "ia/groups/PathRequest.h"
#include "ia/groups/Target.h"
#include "ia/movement/Path.h"

namespace Qelvane::IA {

class TTargetWithPath : public TTarget {
public:
  // Flag bits: the last mode (bits 0-1), the requested mode (bits 2-3) and these.
  static constexpr std::uint8_t kLastModeMask = 0x03;
  static constexpr std::uint8_t kRequestedModeShift = 2;
  static constexpr std::uint8_t kRequestedModeMask = 0x0C;
  static constexpr std::uint8_t kOverridesSet = 0x10;
  static constexpr std::uint8_t kSkipNextRefresh = 0x20;
  static constexpr std::uint8_t kCreationFlag = 0x40;

  // Requested mode 1, creation flag clear.
  TTargetWithPath();
  // Requested mode 1 with the creation flag.
  explicit TTargetWithPath(bool creationFlag);
  // Requested mode = mode & 3, creation flag = flag & 1.
  TTargetWithPath(std::int32_t mode, std::int32_t flag);

  // The end of the last segment with the end z; all +infinity for an empty path.
  Vector3 GetDestination() const override;
  // 0 for an empty path; else from point to its segment's End plus the later segments.
  float GetRemainingDistance(const Vector2 &point, std::uint32_t segmentIndex) const override;
  // Path, end z, override weights, path length, flags, computed byte.
  void FillState(TSaveWriter &writer) const override;
  bool LoadState(TSaveReader &reader) override;
  bool GetCreationFlag() const override { return (Flags & kCreationFlag) != 0; }
  bool HasPath() const override { return true; }
  // The segment runs along a road link.
  virtual bool IsRoadSegment(std::uint32_t index) const;
  // Appends the segments after index to out.
  virtual void AppendRemainingSegments(TPath &out, std::uint32_t index) const;
  // Computes the path for the unit.
  virtual void ComputePath(const TPathMover &unit) = 0;
  // True when the path must be computed again.
  virtual bool NeedsNewPath(float time, const TPathMover &unit) const = 0;

  // Computes the path now unless it was given and not yet refreshed, then remembers it was
  // computed; true when it computed.
  bool RefreshPath(float time, const TPathMover &unit);
  // Searches from the unit's position to destination in mode (unless the path was given), then
  // measures the path.
  void ComputePathTo(const TPathMover &unit, const Vector3 &destination, std::int32_t mode);
  // Searches with these weights in place of the unit's.
  void SetOverrides(float roadWeight, float secondWeight);

  const TPath &GetPath() const { return Path; }
  std::uint8_t GetFlags() const { return Flags; }
  std::int32_t GetRequestedMode() const {
    return (Flags & kRequestedModeMask) >> kRequestedModeShift;
  }
  std::int32_t GetLastMode() const { return Flags & kLastModeMask; }
  float GetPathLength() const { return PathLength; }
  bool IsComputed() const { return Computed != 0; }
  bool IsTaken() const { return Taken != 0; }
  // A movement handler made the target its current one.
  void SetTaken() { Taken = 1; }

protected:
  // The requested mode, with road preference dropped while the unit's road flag is set.
  std::int32_t EffectiveMode(const TPathMover &unit) const;
  void SetLastMode(std::int32_t mode);
  // Takes the path as given: kept through the next refresh.
  void TakeGivenPath(const TPath &path);

  TPath Path;
  float EndZ = 0.0f;
  float PathLength = 0.0f;
  float OverrideRoadWeight = 0.0f;
  float OverrideSecondWeight = 0.0f;
  std::uint8_t Flags = 0;
  std::uint8_t Computed = 0;
  std::uint8_t Taken = 0;
};

} // namespace Qelvane::IA
