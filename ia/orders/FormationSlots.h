// The formation a group takes at the end of a move: units sorted by formation kind, each kind a
// block of rows behind the previous kind's block, the whole turned to face the move, and each
// unit of a block given the slot nearest its present place (slot assignment). The row helpers
// also lay out other blocks of rows (army formations, scripted slot offsets).
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

// Formation kinds are the descriptors' Category, "NotDefined" (0) to "Stock" (11).
inline constexpr std::int32_t kFormationKindCount = 12;

// How one kind's block is spaced, in world units.
struct TFormationKindSpacing {
  // Width of a row.
  float RowWidth = 0.0f;
  // Lateral distance between the slots of a row.
  float Lateral = 0.0f;
  // Distance between rows.
  float Depth = 0.0f;
  // Room left before the next kind's block.
  float NextKindGap = 0.0f;
};

// The moving-formation spacing of a kind from the loaded formation constants.
TFormationKindSpacing MovingFormationSpacing(std::int32_t kind);

// One unit to place: its kind, the radius of its descriptor, where it stands; Slot receives its
// place (kept as it was for a kind outside 0..11).
struct TFormationSlotUnit {
  std::int32_t Kind = 0;
  float Radius = 0.0f;
  Vector2 Position{};
  Vector2 Slot{};
};

// The lateral offset of member index of a company's line of count members: the first at
// s/2 - s * floor(count / 2), then one spacing each (odd lines sit half a spacing right).
float CompanyLineOffset(std::uint32_t index, std::uint32_t count, float spacing);
// Rows of `columns` slots for count units: the last row holds the remainder.
std::uint32_t FormationRowCount(std::uint32_t count, std::uint32_t columns);
// Appends a row of k slots at local x, centred on centreY with lateral spacing s: the centre slot
// (odd k) or ±s/2 (even k), then pairs outward, the right side (greater y) first.
void AppendFormationRow(std::uint32_t k, float x, float centreY, float s, evector<Vector2> &slots);
// Appends count local slots of one kind from start (rows at start.x, then one Depth behind the
// other); returns where the next block may start: one Depth behind the last row.
Vector2 BuildKindBlock(const TFormationKindSpacing &spacing, std::uint32_t count,
                       const Vector2 &start, evector<Vector2> &slots);
// Lays the units out at destination facing away from origin (along (1, 1) for a zero-length
// move), kinds in number order, spacing from the loaded formation constants.
void LayoutFormationSlots(evector<TFormationSlotUnit> &units, const Vector2 &origin,
                          const Vector2 &destination);
// The same with the spacing given per kind.
void LayoutFormationSlots(evector<TFormationSlotUnit> &units, const Vector2 &origin,
                          const Vector2 &destination,
                          const TFormationKindSpacing (&spacing)[kFormationKindCount]);

} // namespace Qelvane::IA
