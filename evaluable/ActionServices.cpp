#include "evaluable/ActionServices.h"

#include <atomic>

namespace Qelvane::Evaluable {

namespace {

std::atomic<IActionSequencerServices *> InstalledActionSequencerServices{nullptr};

} // namespace

IActionSequencerServices *SetActionSequencerServices(IActionSequencerServices *services) {
  return InstalledActionSequencerServices.exchange(services, std::memory_order_acq_rel);
}

IActionSequencerServices *GetActionSequencerServices() {
  return InstalledActionSequencerServices.load(std::memory_order_acquire);
}

} // namespace Qelvane::Evaluable
