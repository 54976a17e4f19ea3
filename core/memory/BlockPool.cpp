#include "core/memory/BlockPool.h"

namespace Qelvane {

TBlockPool::TBlockPool(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain, const char *,
                       std::int32_t blocksPerChunk)
    : TBlockPoolBase(blockSize, domain, blocksPerChunk) {}

TBlockPool::~TBlockPool() {
  ReleaseAllChunks();
}

void *TBlockPool::AllocateFromNewChunk() {
  unsigned char *last;
  unsigned char *first = CarveChunk(&last);
  FreeHead = LoadLink(first);
  return first;
}

void TBlockPool::ReleaseAllChunks() {
  FreeAllChunks();
  FreeHead = nullptr;
}

std::uint32_t TBlockPool::ReleaseFreeChunks() {
  unsigned char *head;
  std::uint32_t released = ReleaseFreeChunksOf(FreeHead, &head);
  FreeHead = head;
  return released;
}

void TBlockPool::ForEachLiveBlock(TLiveBlockCallback callback, std::uintptr_t userWord) const {
  ForEachLiveBlockOf(FreeHead, callback, userWord);
}

void TBlockPool::GetStatistics(TStatistics &statistics) const {
  GetStatisticsOf(FreeHead, statistics);
}

} // namespace Qelvane
