// The value type that a list of choices shares (the values of a selection or of a lookup map):
// equal types share themselves, int and float share float, nothing else mixes. Folding the
// choices of a list also gives the level the list varies at and whether every choice is
// constant, which is what picks the node kind to build. Incompatible choices are a data error:
// the designer is shown which types clash, and the typing fails.
#pragma once

#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;
class TVariability;

// One entry per pair of reflection type codes.
inline constexpr std::int32_t CommonValueTypeCount = 38;

struct TCommonValueTypeTable {
  std::int8_t Entries[CommonValueTypeCount][CommonValueTypeCount] = {};

  // The shared type of the two codes, or -1 (none; also for codes outside the table).
  std::int32_t Get(std::int32_t a, std::int32_t b) const {
    if (a < 0 || b < 0 || a >= CommonValueTypeCount || b >= CommonValueTypeCount) {
      return -1;
    }
    return Entries[a][b];
  }
};
extern const TCommonValueTypeTable CommonValueTypeTable;

// What a list of typed choices shares.
struct TChoiceValueTypes {
  // The common value type.
  std::int32_t ValueType = -1;
  // The highest of the start level and the choices' levels.
  const TVariability *Variability = nullptr;
  // True when every choice is constant.
  bool AllConstant = true;
};

// How an incompatible pair is shown: the box's source line and its narrow format ("%1" the type
// so far, "%2" the clashing choice's type).
struct TChoiceTypeClash {
  std::int32_t SourceLine;
  const char *Format;
};

// Folds the choices' types in order, starting from the first's, and their levels from start.
// An incompatible pair shows the clash box, then throws EStatificationException.
TChoiceValueTypes FoldChoiceValueTypes(TAbstractTypedEvaluable *const *choices,
                                       std::uint32_t count, const TVariability *start,
                                       const TChoiceTypeClash &clash);

} // namespace Qelvane::Evaluable
