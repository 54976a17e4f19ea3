// Placing a batch of units on prepared positions: each unit takes the position that keeps the
// batch's shape (slot assignment). On a set of position rows the settlement family first puts
// its special units near a chosen spot of the set, rows and columns tried outward from it, and
// the other units on what remains.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

// A prepared position: its point and the second point that goes with it.
struct TPositionSlot {
  Vector2 Point{};
  Vector2 Second{};
};

// One unit to place: where it stands and whether it is special (status bit 4); Point and Second
// receive its position.
struct TPositionPlacement {
  Vector2 Present{};
  bool Special = false;
  Vector2 Point{};
  Vector2 Second{};
};

// Record i takes position permutation[i]; records beyond the positions take (0, 0) and (0, 0).
void AssignUnitsToPositions(const evector<TPositionPlacement *> &records,
                            const evector<TPositionSlot> &positions);

// All rows flattened row by row, then AssignUnitsToPositions. When splitSpecial is set and some
// records are special, those take the positions nearest the spot at trunc(rows × depthRatio),
// trunc(row length × widthRatio) — rows, then columns, tried +1 then -1 outward — and the others
// take what is left.
void AssignToPositionSets(const evector<evector<TPositionSlot>> &rows,
                          const evector<TPositionPlacement *> &records, bool splitSpecial,
                          float widthRatio, float depthRatio);

// The same with the settlement family's split and the loaded formation constants' ratios (the
// decision records' twin passes splitSpecial false to the form above).
void AssignToPositionSets(const evector<evector<TPositionSlot>> &rows,
                          const evector<TPositionPlacement *> &records);

} // namespace Qelvane::IA
