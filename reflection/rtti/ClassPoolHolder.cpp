#include "reflection/rtti/ClassPoolHolder.h"

#include "core/runtime/CriticalSection.h"
#include "core/runtime/Vector.h"

namespace Qelvane::RTTI {

namespace {

// The map of shared pools by (domain, block size). A handful of size classes exist, so a scanned
// vector is enough; it lives as long as the process, like the meta-classes holding its pools.
class TSharedClassPools {
public:
  refptr<TClassPoolHolder> Get(Domain::TMemoryDomainTag *domain, std::uint32_t blockSize) {
    TScopedLock guard(Lock);
    for (const TEntry &entry : Entries) {
      if (entry.MemoryDomain == domain && entry.Holder->GetBlockSize() == blockSize) {
        return entry.Holder;
      }
    }
    Entries.push_back(TEntry{domain, refptr<TClassPoolHolder>(new TClassPoolHolder(
                                         blockSize, domain, "Shared reflected class pool"))});
    return Entries.back().Holder;
  }

private:
  struct TEntry {
    Domain::TMemoryDomainTag *MemoryDomain;
    refptr<TClassPoolHolder> Holder;
  };

  TCriticalSection Lock;
  evector<TEntry> Entries;
};

TSharedClassPools &SharedClassPools() {
  // Never destroyed: pooled instances may be released during static destruction.
  static TSharedClassPools *const pools = new TSharedClassPools();
  return *pools;
}

} // namespace

TClassPoolHolder::TClassPoolHolder(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain,
                                   const char *name)
    : BlockSize(blockSize), Pool(blockSize, domain, name) {}

void AddStrongReference(TClassPoolHolder *holder) {
  holder->RefCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseStrongReference(TClassPoolHolder *holder) {
  if (holder->RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete holder;
  }
}

refptr<TClassPoolHolder> GetSharedClassPool(Domain::TMemoryDomainTag *domain,
                                            std::uint32_t instanceSize) {
  return SharedClassPools().Get(domain, SharedClassPoolBlockSize(instanceSize));
}

} // namespace Qelvane::RTTI
