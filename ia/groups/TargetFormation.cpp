#include "ia/groups/TargetFormation.h"

namespace Qelvane::IA {

TTargetFormation::TTargetFormation(std::int32_t mode, const TPath &path)
    : TTargetWithPath(mode, 0) {
  TakeGivenPath(path);
}

bool TTargetFormation::NeedsNewPath(float time, const TPathMover &unit) const {
  (void)time;
  return EffectiveMode(unit) != GetLastMode();
}

} // namespace Qelvane::IA
