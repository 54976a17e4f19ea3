// A unit's slot in a formation moving along a path: group movement hands each member its lane
// path inside one of these. The path is given, never searched; the target is over when the
// unit's road flag changes the mode the group's path was made for.
#pragma once

#include "ia/groups/TargetWithPath.h"

namespace Qelvane::IA {

class TTargetFormation : public TTargetWithPath {
public:
  // Empty, for loading.
  TTargetFormation() = default;
  // Carries a copy of path, kept through the first refresh, for the requested mode.
  TTargetFormation(std::int32_t mode, const TPath &path);

  std::int32_t GetTargetKind() const override { return kTargetFormation; }
  // The path is the group's: nothing to compute.
  void ComputePath(const TPathMover &unit) override { (void)unit; }
  // The effective mode differs from the last one.
  bool NeedsNewPath(float time, const TPathMover &unit) const override;
};

} // namespace Qelvane::IA
