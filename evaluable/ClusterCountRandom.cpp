#include "evaluable/ClusterCountRandom.h"

#include "core/math/RandomPerturbation.h"

#include <atomic>

namespace Qelvane::Evaluable {

namespace {

std::atomic<TClusterCountRandomSource> ClusterCountInstalledSource{nullptr};

} // namespace

TClusterCountRandomSource SetClusterCountRandomSource(TClusterCountRandomSource source) {
  return ClusterCountInstalledSource.exchange(source, std::memory_order_acq_rel);
}

std::uint32_t DrawClusterCountReplacement() {
  const TClusterCountRandomSource installed =
      ClusterCountInstalledSource.load(std::memory_order_acquire);
  const TClusterCountRandomSource source = installed != nullptr ? installed : &Rand15;
  int value = 0;
  while (value == 0) {
    value = source();
  }
  return std::uint32_t(value);
}

} // namespace Qelvane::Evaluable
