#include "application/clusters/tests/ClusterTestClasses.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::ClusterTest {

std::string &Journal() {
  static std::string journal;
  return journal;
}

QEL_IMPLEMENT_CLASS(TLoggingCluster, 0, nullptr)

void TLoggingCluster::DoRun() {
  TClusterInitialisation::DoRun();
  if (RunFailure) {
    RunFailure();
  }
  Journal() += Name + "+";
}

void TLoggingCluster::DoCleanUp() {
  if (CleanUpFailure) {
    CleanUpFailure();
  }
  Journal() += Name + "-";
  TClusterInitialisation::DoCleanUp();
}

QEL_IMPLEMENT_CLASS(TLoggingOneTimeCluster, 0, nullptr)

void TLoggingOneTimeCluster::DoRun() {
  if (RunFailure) {
    RunFailure();
  }
  Journal() += "o+";
}

void TLoggingOneTimeCluster::DoCleanUp() {
  Journal() += "o-";
}

QEL_IMPLEMENT_CLASS(TLoggingParentCluster, 0, nullptr)

} // namespace Qelvane::ClusterTest
