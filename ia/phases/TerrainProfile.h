// The terrain profile of a line: how much of the line between two points runs through each
// terrain zone, in world units. In three dimensions a zone reaches from the ground to the ground
// plus its terrain type's "Height", so a line that passes above a forest's canopy counts as open
// there. Sight (LineOfSight.h) and hit rolls build their rules on it; it walks the line with the
// terrain zone engine's segment query.
#pragma once

#include "core/math/QelVector.h"
#include "ia/phases/TerrainZoneQueryEngine.h"

#include <cstdint>

namespace Qelvane::IA {

class ITerrainGround;

// A profile: entries {length, zone mask}, 0 for open ground.
using TTerrainProfile = TZoneRunList;

// Lines longer than this (world units) have their zone runs cut into pieces of this length, so
// that each piece takes its own ground heights; the first and last runs into pieces a tenth as
// long, where the ends of the line lie.
inline constexpr float kProfileInnerPiece = 52000.0f;
inline constexpr float kProfileEndPiece = 5200.0f;

// Adds a length to the profile: to the last entry when it has the same zone, else with accumulate
// to the first entry of that zone if any, else as a new entry.
void AppendProfile(TTerrainProfile &profile, std::int32_t zone, float length, bool accumulate);

// Cuts the runs of a zone (not open ground) longer than their step into steps: the end step for
// the first and the last run, the inner step for the others (fractions of the line).
void SubdivideRuns(TZoneRunList &runs, float innerStep, float endStep);

// The zone at the point among all zones; false when there is none, and with heights when the
// point lies above the zone's top (ground plus its "Height"). Null ground: the world's.
bool GetZoneAtPoint3D(const Vector3 &point, std::uint32_t &zone, bool useHeights,
                      const ITerrainGround *ground);

// The profile of the line from `from` to `to` (replacing the profile's entries): the zones of the
// terrains manager's mask at maskIndex; with heights, zones end at their top; with endInside the
// last run counts as inside its zone; with accumulate one total per zone. scratch holds the
// segment's runs. Null ground: the world's.
void BuildTerrainProfile(TZoneRunList &scratch, const Vector3 &from, const Vector3 &to,
                         TTerrainProfile &profile, bool useHeights, bool endInside,
                         bool accumulate, std::int32_t maskIndex, const ITerrainGround *ground);

} // namespace Qelvane::IA
