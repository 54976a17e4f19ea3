#include "core/memory/SmallBlockPool.h"

#include "core/memory/MemoryDomain.h"

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <utility>

namespace Qelvane {

namespace {

// Block sizes are multiples of 8 from 8 to 256: 32 pools at most.
constexpr std::uint32_t SmallBlockGranule = 8;
constexpr std::uint32_t SmallBlockPoolCount = SmallBlockLargest / SmallBlockGranule;

std::array<std::atomic<TSmallBlockPool *>, SmallBlockPoolCount> SmallBlockPools{};
std::mutex SmallBlockPoolCreation;

// The value and node sizes of an ordered set of pointers, and the sweep status value (four doubles
// and a pointer): the sizes whose pools the named locks stand for.
struct TSmallBlockStatusValue {
  double Segment[4];
  void *Edge;
};
using TSmallBlockPointerSetNode = std::_Rb_tree_node<void *>;

} // namespace

TSmallBlockPool::TSmallBlockPool(std::uint32_t blockSize)
    : Pool(blockSize, Domain::DefaultDomain(), "SmallBlockPool", BlocksPerFirstChunk),
      BlockSize(blockSize) {}

void *TSmallBlockPool::Allocate() {
  Lock.Enter();
  void *block;
  try {
    block = Pool.Allocate();
  } catch (...) {
    Lock.Leave();
    throw;
  }
  Lock.Leave();
  return block;
}

void TSmallBlockPool::Free(void *block) {
  if (block == nullptr) {
    return;
  }
  Lock.Enter();
  Pool.Free(block);
  Lock.Leave();
}

std::uint32_t TSmallBlockPool::GetLiveBlockCount() {
  TBlockPoolBase::TStatistics statistics{};
  Lock.Enter();
  Pool.GetStatistics(statistics);
  Lock.Leave();
  return statistics.BlocksInUse;
}

TSmallBlockPool &GetSmallBlockPool(std::uint32_t blockSize) {
  const std::uint32_t rounded = blockSize == 0 ? SmallBlockGranule : (blockSize + SmallBlockGranule - 1) & ~(SmallBlockGranule - 1);
  const std::uint32_t index = rounded / SmallBlockGranule - 1;
  TSmallBlockPool *pool = SmallBlockPools[index].load(std::memory_order_acquire);
  if (pool != nullptr) {
    return *pool;
  }
  std::lock_guard<std::mutex> guard(SmallBlockPoolCreation);
  pool = SmallBlockPools[index].load(std::memory_order_relaxed);
  if (pool == nullptr) {
    // Lives for the whole process: containers in static storage may free into it at exit.
    pool = new TSmallBlockPool(rounded);
    SmallBlockPools[index].store(pool, std::memory_order_release);
  }
  return *pool;
}

void *AllocateSmallBlock(std::size_t size) {
  return GetSmallBlockPool(static_cast<std::uint32_t>(size)).Allocate();
}

void FreeSmallBlock(void *block, std::size_t size) noexcept {
  GetSmallBlockPool(static_cast<std::uint32_t>(size)).Free(block);
}

TCriticalSection &GetSmallBlockPoolLock4() { return GetSmallBlockPool(sizeof(void *)).GetLock(); }

TCriticalSection &GetSmallBlockPoolLock20() {
  return GetSmallBlockPool(sizeof(TSmallBlockPointerSetNode)).GetLock();
}

TCriticalSection &GetSmallBlockPoolLock40() {
  return GetSmallBlockPool(sizeof(TSmallBlockStatusValue)).GetLock();
}

} // namespace Qelvane
