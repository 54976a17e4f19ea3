#include "core/memory/UntypedPoolAllocationThreadLocal.h"

#include <algorithm>

namespace Qelvane::Detail {

namespace {
// A block freed on another thread lands in a pool whose chunk table does not know it, so links
// must be full pointers: no 4-byte blocks here.
std::uint32_t ThreadLocalBlockSize(std::uint32_t requested) {
  return std::max<std::uint32_t>(requested, sizeof(void *));
}
} // namespace

TThreadLocalPoolSet::TThreadLocalPool::~TThreadLocalPool() {
  if (Owner != nullptr) {
    Owner->Retire(this);
  } else {
    delete Pool;
  }
}

TThreadLocalPoolSet::TThreadLocalPoolSet(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain)
    : BlockSize(TBlockPoolBase::ComputeBlockSize(ThreadLocalBlockSize(blockSize))),
      Slot(TThreadLocalStorageManager::Get().RegisterSlot("")), MemoryDomain(domain) {}

TThreadLocalPoolSet::~TThreadLocalPoolSet() {
  TScopedLock lock(Lock);
  for (TThreadLocalPool *pool : Living) {
    pool->Owner = nullptr;
  }
  for (TBlockPool *pool : Retired) {
    delete pool;
  }
}

std::uint32_t TThreadLocalPoolSet::GetRetiredPoolCount() const {
  TScopedLock lock(Lock);
  return Retired.size();
}

TBlockPool &TThreadLocalPoolSet::CreateThreadPool() {
  TBlockPool *pool = nullptr;
  TThreadLocalPool *holder = nullptr;
  {
    TScopedLock lock(Lock);
    if (!Retired.empty()) {
      pool = Retired.back();
      Retired.pop_back();
    } else {
      pool = new TBlockPool(BlockSize, MemoryDomain, "");
    }
    try {
      Living.push_back(nullptr);
      holder = new TThreadLocalPool(this, pool);
      Living.back() = holder;
    } catch (...) {
      if (!Living.empty() && Living.back() == nullptr) {
        Living.pop_back();
      }
      Retired.push_back(pool);
      throw;
    }
  }
  // Throws for a thread that is not registered; the holder then retires the pool again.
  try {
    TThreadLocalStorageManager::Get().SetThreadLocalObject(Slot, holder);
  } catch (...) {
    delete holder;
    throw;
  }
  return *pool;
}

void TThreadLocalPoolSet::Retire(TThreadLocalPool *pool) {
  TScopedLock lock(Lock);
  auto position = std::find(Living.begin(), Living.end(), pool);
  if (position != Living.end()) {
    *position = Living.back();
    Living.pop_back();
  }
  Retired.push_back(pool->Pool);
}

} // namespace Qelvane::Detail
