// The bounding-box accumulator that mesh groups, material and scenery builders fill while they
// emit geometry: a running box grown point by point, committed into numbered item boxes and into
// a total box. Empty boxes never spoil the total.
#pragma once

#include "core/math/Box.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TBoxAccumulator {
public:
  struct TItem {
    std::uint8_t Empty;
    Vector3 Min;
    Vector3 Max;
  };

  // Everything empty; room reserved for the given number of items when it is not 0.
  explicit TBoxAccumulator(std::uint32_t reserve = 0);

  // Back to the constructed state, items cleared.
  void Reset();
  // Grows the running box by a point (w taken as 1).
  void AddPoint(const Vector4 &p);
  // Folds the running box into item i (appended when i is the item count) and into the total,
  // then empties it; an empty running box only appends an empty item at the end.
  void CommitBox(std::uint32_t i);
  // Folds a non-empty running box into the total and empties it.
  void CommitTotal();
  // Item i, unchecked.
  const TItem &ItemBox(std::uint32_t i) const { return Items[i]; }
  std::uint32_t ItemCount() const { return Items.size(); }
  const Box &RunningBox() const { return Running; }
  const PlainBox &TotalBox() const { return Total; }
  bool TotalEmpty() const { return TotalIsEmpty != 0; }

private:
  bool RunningIsValid() const;
  void FoldRunningIntoTotal();

  Box Running;
  PlainBox Total;
  std::uint8_t TotalIsEmpty;
  TVectorWithInSituStorage<TItem, 16> Items;
};

} // namespace Qelvane
