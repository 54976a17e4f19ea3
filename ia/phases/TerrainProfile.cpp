#include "ia/phases/TerrainProfile.h"

#include "core3d/world/ZQueryBatchVectorFloat3.h"
#include "ia/phases/KordaneTerrain.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "ia/phases/TerrainGround.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {

namespace {

const ITerrainGround &ProfileGround(const ITerrainGround *ground) {
  return ground != nullptr ? *ground : WorldTerrainGround();
}

float ZoneHeight(std::int32_t zone) {
  const TKordaneTerrainsManager *terrains = TKordaneTerrainsManager::GetInstance();
  const TKordaneTerrain *terrain =
      terrains != nullptr ? terrains->GetTerrain(static_cast<std::uint32_t>(zone)) : nullptr;
  return terrain != nullptr ? terrain->Height : 0.0f;
}

Vector3 ProfilePointAt(const Vector3 &from, const Vector3 &d, float t) {
  return Vector3{from.x + t * d.x, from.y + t * d.y, from.z + t * d.z};
}

float ProfileDistance(const Vector3 &a, const Vector3 &b) {
  const float x = b.x - a.x;
  const float y = b.y - a.y;
  const float z = b.z - a.z;
  return std::sqrt(x * x + y * y + z * z);
}

// Appends a part of a run that crosses its zone's top; parts of no length add nothing.
void AppendPart(TTerrainProfile &profile, std::int32_t zone, float length, bool accumulate) {
  if (length > 0.0f) {
    AppendProfile(profile, zone, length, accumulate);
  }
}

} // namespace

void AppendProfile(TTerrainProfile &profile, std::int32_t zone, float length, bool accumulate) {
  if (!profile.empty() && profile.back().Zone == zone) {
    profile.back().End += length;
    return;
  }
  if (accumulate) {
    for (TZoneRun &entry : profile) {
      if (entry.Zone == zone) {
        entry.End += length;
        return;
      }
    }
  }
  profile.push_back(TZoneRun{length, zone});
}

void SubdivideRuns(TZoneRunList &runs, float innerStep, float endStep) {
  const TZoneRunList copy = runs;
  runs.ClearKeepingStorage();
  float previous = 0.0f;
  for (std::uint32_t k = 0; k < copy.size(); ++k) {
    const TZoneRun &run = copy[k];
    const float step = k == 0 || k + 1 == copy.size() ? endStep : innerStep;
    const float length = run.End - previous;
    if (length > step && run.Zone != 0 && step > 0.0f) {
      const long pieces = std::lround(length / step);
      for (long i = 1; i <= pieces; ++i) {
        const float cut = previous + static_cast<float>(i) * step;
        if (!(cut < run.End)) {
          break;
        }
        runs.push_back(TZoneRun{cut, run.Zone});
      }
    }
    runs.push_back(run);
    previous = run.End;
  }
}

bool GetZoneAtPoint3D(const Vector3 &point, std::uint32_t &zone, bool useHeights,
                      const ITerrainGround *ground) {
  zone = 0;
  if (const TTerrainZoneQueryEngine *engine = TTerrainZoneQueryEngine::GetInstance()) {
    engine->GetZoneAt(zone, Vector2{point.x, point.y}, kAllTerrainZones);
  }
  if (zone == 0) {
    return false;
  }
  if (!useHeights) {
    return true;
  }
  const float top = ProfileGround(ground).GetGroundHeight(point.x, point.y) +
                    ZoneHeight(static_cast<std::int32_t>(zone));
  return top > point.z;
}

void BuildTerrainProfile(TZoneRunList &scratch, const Vector3 &fromPoint, const Vector3 &toPoint,
                         TTerrainProfile &profile, bool useHeights, bool endInside,
                         bool accumulate, std::int32_t maskIndex, const ITerrainGround *ground) {
  profile.ClearKeepingStorage();
  const Vector3 from{fromPoint.x, fromPoint.y, useHeights ? fromPoint.z : 0.0f};
  const Vector3 to{toPoint.x, toPoint.y, useHeights ? toPoint.z : 0.0f};
  const Vector3 d{to.x - from.x, to.y - from.y, to.z - from.z};
  const float length3D = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length3D == 0.0f) {
    std::uint32_t zone = 0;
    if (!GetZoneAtPoint3D(from, zone, useHeights, ground)) {
      zone = 0;
    }
    profile.push_back(TZoneRun{0.0f, static_cast<std::int32_t>(zone)});
    return;
  }
  const float horizontal = std::sqrt(d.x * d.x + d.y * d.y);
  TTerrainSegment segment;
  segment.Origin = Vector2{from.x, from.y};
  segment.Direction = horizontal > 0.0f ? Vector2{d.x / horizontal, d.y / horizontal}
                                        : Vector2{1.0f, 0.0f};
  segment.Length = horizontal;
  const TKordaneTerrainsManager *terrains = TKordaneTerrainsManager::GetInstance();
  const std::uint32_t mask = terrains != nullptr ? terrains->GetLayerMask(maskIndex) : 0u;
  if (const TTerrainZoneQueryEngine *engine = TTerrainZoneQueryEngine::GetInstance()) {
    engine->TraverseSegment(scratch, segment, mask);
  } else {
    scratch.ClearKeepingStorage();
    scratch.push_back(TZoneRun{1.0f, 0});
  }
  if (horizontal > kProfileInnerPiece) {
    SubdivideRuns(scratch, kProfileInnerPiece / horizontal, kProfileEndPiece / horizontal);
  }

  // Ground under the start and the end of every run, in one batch.
  TZQueryBatchVectorFloat3<> heights;
  if (useHeights) {
    float previous = 0.0f;
    for (const TZoneRun &run : scratch) {
      const Vector3 start = ProfilePointAt(from, d, previous);
      const Vector3 end = ProfilePointAt(from, d, run.End);
      heights.AddPoint(Vector3{start.x, start.y, 0.0f});
      heights.AddPoint(Vector3{end.x, end.y, 0.0f});
      previous = run.End;
    }
    ProfileGround(ground).ProcessZQueryBatch(heights);
  }

  const float upward = d.z / length3D;
  Vector3 previousPoint = from;
  for (std::uint32_t k = 0; k < scratch.size(); ++k) {
    const TZoneRun &run = scratch[k];
    const Vector3 point = ProfilePointAt(from, d, run.End);
    const float length = ProfileDistance(previousPoint, point);
    if (!useHeights || run.Zone == 0) {
      AppendProfile(profile, run.Zone, length, accumulate);
      previousPoint = point;
      continue;
    }
    const Vector3 *ground2 = heights.GetPoints() + 2 * k;
    const float top = std::max(ground2[0].z, ground2[1].z) + ZoneHeight(run.Zone);
    const bool endsInside = point.z < top || (endInside && k + 1 == scratch.size());
    const bool startsInside = previousPoint.z < top;
    if (startsInside == endsInside) {
      AppendProfile(profile, endsInside ? run.Zone : 0, length, accumulate);
    } else {
      // Where the line reaches the top, counted along the line from the run's start.
      const float crossing = upward != 0.0f ? (top - previousPoint.z) / upward : -1.0f;
      if (!(crossing >= 0.0f && crossing <= length)) {
        // The line stays on one side (only a forced inside end gets here): the run is inside.
        AppendProfile(profile, run.Zone, length, accumulate);
      } else {
        const float rest = std::max(0.0f, length - crossing);
        AppendPart(profile, endsInside ? 0 : run.Zone, crossing, accumulate);
        AppendPart(profile, endsInside ? run.Zone : 0, rest, accumulate);
      }
    }
    previousPoint = point;
  }
}

} // namespace Qelvane::IA
