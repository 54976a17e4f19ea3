// The target finder of a unit's automatic behaviour: it offers the enemy units its side can see,
// within a search range of at least the unit's longest weapon range, so that an idle unit can
// pick something to react to.
#pragma once

#include "ia/world/TargetFinder.h"

namespace Qelvane::IA {

class TTargetFinderComportementAuto : public TTargetFinder {
public:
  // Searches no less far than this, whatever the unit's ranges.
  static constexpr float kMinimumSearchValue = 260000.0f;

  // The finder of the unit; the search value is the greatest of the minimum and the unit kind's
  // longest range.
  explicit TTargetFinderComportementAuto(TBaseUnite *unit);

  // The candidate's side is the searching unit's enemy and the candidate is visible to it.
  bool AcceptCandidate(TBaseUnite *unit) override;
};

} // namespace Qelvane::IA
