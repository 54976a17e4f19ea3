// Where the units of a spawned company stand: the hexagon map chooses hexagons for a kind, and
// the formation builder lays out positions around a point. The company spawn asks these
// questions through this interface, which the world installs when its hexagon map and formation
// builder exist; without one every unit of a company stands at the company's centre.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteDescriptor;

class ICompanySpawnPlacement {
public:
  virtual ~ICompanySpawnPlacement() = default;
  // The centre of the hexagon chosen for the kind around the hexagon under the position.
  virtual Vector3 ChooseHexagon(const TUniteDescriptor &kind, const Vector3 &position) = 0;
  // Appends the centres of up to count free hexagons around the centre for the kind.
  virtual void FindFreeHexagons(const TUniteDescriptor &kind, const Vector3 &centre,
                                std::uint32_t count, evector<Vector3> &out) = 0;
  // Appends up to count positions of the formation kind around the centre, spacing apart.
  virtual void BuildFormation(const Vector3 &centre, std::uint32_t count, float spacing,
                              std::int32_t formation, evector<Vector3> &out) = 0;
};

// The installed placement (null: none); installing returns the previous one. Simulation thread.
ICompanySpawnPlacement *GetCompanySpawnPlacement();
ICompanySpawnPlacement *SetCompanySpawnPlacement(ICompanySpawnPlacement *placement);

} // namespace Qelvane::IA
