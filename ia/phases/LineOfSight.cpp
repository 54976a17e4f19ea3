#include "ia/phases/LineOfSight.h"

#include "ia/GameType.h"
#include "ia/data/TunableConstante.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "ia/phases/TerrainGround.h"
#include "ia/phases/TerrainProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qelvane::IA {

namespace {

constexpr float kSightInfinity = std::numeric_limits<float>::infinity();
// The profile kind of sight lines: the terrains that affect sight.
constexpr std::int32_t kSightProfile = TKordaneTerrainsManager::kLayerSight;
// Zones that stop a ground unit's sight when they lie between the ends of the line.
constexpr std::int32_t kBlockingZoneA = 1024;
constexpr std::int32_t kBlockingZoneB = 2048;
constexpr std::uint32_t kSlotCount = 15;

bool IsSightGroundKind(std::int32_t kind) { return kind >= 0 && kind <= 3; }

// The slot of a zone mask, so that the sum over the slots has one fixed order.
std::uint32_t SlotOfZone(std::int32_t zone) {
  switch (zone) {
  case 4: return 0;
  case 512: return 1;
  case 1024: return 2;
  case 2: return 3;
  case 1: return 4;
  case 128: return 5;
  case 256: return 6;
  case 2048: return 7;
  case 16: return 8;
  case 32: return 9;
  case 64: return 10;
  case 8: return 11;
  case 0: return 12;
  case 4096: return 13;
  default: return 14;
  }
}

} // namespace

float ConcealmentOverDistance(float modifier, float length) {
  float slice = kConcealmentFirstSlice;
  float sum = 0.0f;
  while (length > 0.0f) {
    length = length - slice;
    sum = slice * modifier + sum;
    slice = slice * kConcealmentSliceGrowth;
  }
  return sum;
}

float TerrainConcealment(TZoneRunList &scratch, const Vector3 &observer, const Vector3 &target,
                         std::int32_t observerKind, std::int32_t targetKind,
                         const TVisionParameters &vision, const ITerrainGround *ground) {
  if (!IsKordane()) {
    return 0.0f;
  }
  TTerrainProfile profile;
  BuildTerrainProfile(scratch, observer, target, profile, (vision.Flags & kVisionUseHeights) != 0,
                      targetKind < 4, false, kSightProfile, ground);
  if (profile.size() >= 3 && (IsSightGroundKind(observerKind) || IsSightGroundKind(targetKind))) {
    for (std::uint32_t k = 1; k + 1 < profile.size(); ++k) {
      if (profile[k].Zone == kBlockingZoneA || profile[k].Zone == kBlockingZoneB) {
        return kSightInfinity;
      }
    }
  }
  struct TSlot {
    std::int32_t Zone = 0;
    float Length = 0.0f;
  };
  TSlot slots[kSlotCount];
  for (const TZoneRun &run : profile) {
    TSlot &slot = slots[SlotOfZone(run.Zone)];
    slot.Zone = run.Zone;
    slot.Length += run.End;
  }
  const TKordaneTerrainsManager *terrains = TKordaneTerrainsManager::GetInstance();
  float result = 0.0f;
  for (const TSlot &slot : slots) {
    if (slot.Length == 0.0f || slot.Zone == 0 || terrains == nullptr) {
      continue;
    }
    // A zone without a terrain type in the data hides nothing.
    const TKordaneTerrain *terrain = terrains->GetTerrain(static_cast<std::uint32_t>(slot.Zone));
    if (terrain == nullptr) {
      continue;
    }
    const float modifier =
        terrain->GetDissimulationModifier(observerKind, targetKind, vision.ConcealmentT);
    result = result + ConcealmentOverDistance(modifier, slot.Length);
  }
  return result;
}

bool LineOfSight(TZoneRunList &scratch, const Vector3 &observer, const Vector3 &target,
                 std::int32_t observerKind, std::int32_t targetKind,
                 const TVisionParameters &vision, float *concealment,
                 const ITerrainGround *ground) {
  const float dx = observer.x - target.x;
  const float dy = observer.y - target.y;
  const float squared = dx * dx + dy * dy;
  if (squared > vision.Range * vision.Range) {
    if (concealment != nullptr) {
      *concealment = kSightInfinity;
    }
    return false;
  }
  if ((vision.Flags & kVisionUseTerrain) == 0) {
    if (concealment != nullptr) {
      *concealment = 0.0f;
    }
    return true;
  }
  if (!IsKordane()) {
    return true;
  }
  if ((vision.Flags & kVisionUseHeights) != 0 &&
      (observer.x != target.x || observer.y != target.y || observer.z != target.z)) {
    const Vector3 d{target.x - observer.x, target.y - observer.y, target.z - observer.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Vector3 direction{d.x / length, d.y / length, d.z / length};
    const ITerrainGround &relief = ground != nullptr ? *ground : WorldTerrainGround();
    if (relief.IntersectRay(observer, direction, length)) {
      if (concealment != nullptr) {
        *concealment = kSightInfinity;
      }
      return false;
    }
  }
  const float lost =
      TerrainConcealment(scratch, observer, target, observerKind, targetKind, vision, ground);
  if (concealment != nullptr) {
    *concealment = lost;
  }
  const float effective =
      std::max(vision.Range - lost, TunableStatics::DistanceMinimumVision);
  return squared <= effective * effective;
}

} // namespace Qelvane::IA
