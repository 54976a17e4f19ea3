// One unit as the forming of groups sorts it: its place in whole map units and which coordinate
// is the sort key. The splitting of a unit list sorts two arrays of these (one by x, one by y)
// and cuts them into groups, and a group can be made straight from a run of them.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

struct TGroupingRecord {
  // The unit's position truncated towards zero.
  std::int32_t Y = 0;
  std::int32_t X = 0;
  TBaseUnite *Unit = nullptr;
  // The sort key: x when set, else y.
  bool KeyIsX = false;
  // The unit's index in the list being split, which tells the halves of a cut apart.
  std::uint32_t Index = 0;

  std::int32_t Key() const { return KeyIsX ? X : Y; }
};

} // namespace Qelvane::IA
