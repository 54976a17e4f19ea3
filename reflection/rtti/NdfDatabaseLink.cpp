#include "reflection/rtti/NdfDatabaseLink.h"

#include <atomic>

namespace Qelvane::RTTI {

namespace {

// Objects die on any thread.
constinit std::atomic<const TNdfDatabaseLink *> InstalledLink{nullptr};

} // namespace

void SetNdfDatabaseLink(const TNdfDatabaseLink *link) {
  InstalledLink.store(link, std::memory_order_release);
}

const TNdfDatabaseLink *GetNdfDatabaseLink() {
  return InstalledLink.load(std::memory_order_acquire);
}

} // namespace Qelvane::RTTI
