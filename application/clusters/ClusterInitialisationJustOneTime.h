#pragma once
// A step shared by several users: it runs for the first user and is cleaned up with the last one.
#include "application/clusters/ClusterInitialisation.h"

#include <cstdint>

namespace Qelvane {

class TClusterInitialisationJustOneTime : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterInitialisationJustOneTime, TClusterInitialisation)

  // Runs the step when no user holds it yet; a failed first run counts no user.
  void Run() override;
  // Lets one user go; the last one cleans the step up.
  void CleanUp() override;
  std::int32_t GetRunCount() const { return RunCount; }

private:
  std::int32_t RunCount = 0;
};

} // namespace Qelvane
