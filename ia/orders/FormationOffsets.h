// Where each member of a group stands in the group's moving formation when a group order starts:
// on the war game's maps companies are laid out side by side and each company's units on a line
// across the move; elsewhere each unit is placed on its own. Units put down together on free
// cells use the same slot assignment, so every unit takes the cell nearest its place in the batch.
// The company and unit placements and the free-cell search belong to the strategic AI and the
// placement code; they are reached through IFormationOffsetServices.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/orders/UnitOffsetTable.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TPath;

// One company of the group, as the company placement reads and fills it.
struct TFormationCompany {
  const void *Company = nullptr;
  // Its units, in the company's member order.
  evector<TBaseUnite *> Members;
  // The distance between two units of its line.
  float Spacing = 0.0f;
  Vector2 Position{0.0f, 0.0f};
  // Filled by the company placement: the company's place in the formation frame.
  Vector3 Offset{0.0f, 0.0f, 0.0f};
  // Working values of the placement, as created.
  float Weight = 1.0f;
  std::int32_t Kind = 5;
  std::int32_t Extra = 0;
};

// One unit of the group, as the unit placement reads and fills it.
struct TFormationUnitEntry {
  TBaseUnite *Unit = nullptr;
  Vector3 Offset{0.0f, 0.0f, 0.0f};
  float Weight = 1.0f;
  std::int32_t Kind = 5;
  std::int32_t Extra = 0;
};

// What the formation layout asks of the units, the strategic AI and the placement code.
class IFormationOffsetServices {
public:
  virtual ~IFormationOffsetServices() = default;
  // The unit's position on the ground plane.
  virtual Vector2 GetUnitPosition(const TBaseUnite &unit) const = 0;
  // The distinct companies of the units, in order of first appearance (Offset left at 0).
  virtual void CollectCompanies(const evector<TBaseUnite *> &units,
                                evector<TFormationCompany> &out) const = 0;
  // Fills each company's Offset from the companies, their centroid and the path's end.
  virtual void PlaceCompanies(evector<TFormationCompany> &companies, const Vector2 &centroid,
                              const Vector2 &pathEnd) const = 0;
  // Fills each unit's Offset (x, y) from the units, their centroid and the path's end.
  virtual void PlaceUnits(evector<TFormationUnitEntry> &units, const Vector2 &centroid,
                          const Vector2 &pathEnd) const = 0;
  // The free cells around centre for the units (the search is tried with each unit in turn until
  // one succeeds); false when none did.
  virtual bool FindFreeCells(const evector<TBaseUnite *> &units, const Vector2 &centre,
                             evector<Vector2> &cells) const = 0;
};

// Fills out with each unit's slot in the formation along path: the company layout in the war game,
// the unit layout otherwise. An empty path or no unit writes nothing.
void ComputeFormationOffsets(TUnitOffsetTable &out, const TPath &path,
                             const evector<TBaseUnite *> &units,
                             const IFormationOffsetServices &services);

// The company layout itself (what ComputeFormationOffsets does in the war game).
void ComputeCompanyFormationOffsets(TUnitOffsetTable &out, const TPath &path,
                                    const evector<TBaseUnite *> &units,
                                    const IFormationOffsetServices &services);

// Fills out with a free cell per unit around centre, each unit taking the cell that keeps the
// batch's shape; nothing when no cell search succeeded. A unit left without a cell (the search
// found fewer cells than units) gets no entry.
void PlaceUnitsOnCells(TUnitOffsetTable &out, const evector<TBaseUnite *> &units,
                       const Vector2 &centre, const IFormationOffsetServices &services);

} // namespace Qelvane::IA
