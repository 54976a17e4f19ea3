#include "core/memory/BlockPoolBase.h"

#include "core/memory/Allocation.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Qelvane {

namespace {

// A narrow link: chunk position in the high half, block position in the low half, plus one so
// that 0 ends the chain.
constexpr std::uint32_t NarrowBlockBits = 16;
constexpr std::uint32_t NarrowBlockMask = (1u << NarrowBlockBits) - 1;
constexpr std::uint32_t NarrowChunkLimit = 1u << (32 - NarrowBlockBits);

// A free block found by a maintenance walk, with the position of its chunk.
struct TFreeRecord {
  std::uint32_t ChunkIndex;
  unsigned char *Block;
  bool operator<(const TFreeRecord &other) const {
    return ChunkIndex != other.ChunkIndex ? ChunkIndex < other.ChunkIndex : Block < other.Block;
  }
};

// Scratch of the maintenance walks. The engine heap rather than the calling thread's: the walks
// also run during shutdown (leak reports of tables), after the thread-local heaps are gone.
using TFreeRecords = evector<TFreeRecord>;

} // namespace

std::uint32_t TBlockPoolBase::ComputeBlockSize(std::uint32_t requestedSize) {
  std::uint32_t size = std::max(requestedSize, MinimumBlockSize);
  if (size > UINT32_MAX - 3) {
    ThrowBadAlloc(size);
  }
  return (size + 3) & ~3u;
}

std::uint32_t TBlockPoolBase::ComputeFirstBlocksPerChunk(std::uint32_t blockSize,
                                                         std::int32_t requested) {
  // Only -1 names the default; other non-positive counts would carve empty chunks forever.
  std::uint32_t count = requested > 0 ? std::uint32_t(requested) : DefaultBlocksPerChunk;
  if (std::uint64_t(blockSize) * count >= FirstChunkByteLimit) {
    count = std::max(FirstChunkByteLimit / blockSize, 1u);
  }
  return count;
}

std::uint32_t TBlockPoolBase::ComputeNextBlocksPerChunk(std::uint32_t blockSize,
                                                        std::uint32_t current) {
  if (current >= GrowthBlockLimit) {
    return current;
  }
  std::uint32_t next = std::max(current + 1, current * 5 / 4);
  return std::uint64_t(next) * blockSize < GrowthByteLimit ? next : current;
}

TBlockPoolBase::TBlockPoolBase(std::uint32_t blockSize, Domain::TMemoryDomainTag *domain,
                               std::int32_t blocksPerChunk)
    : MemoryDomain(domain), BlocksPerChunk(0), BlockSize(ComputeBlockSize(blockSize)) {
  BlocksPerChunk = ComputeFirstBlocksPerChunk(BlockSize, blocksPerChunk);
}

unsigned char *TBlockPoolBase::CarveChunk(unsigned char **last) {
  const std::uint32_t count = BlocksPerChunk;
  if (HasNarrowLinks() && (Chunks.size() >= NarrowChunkLimit || count > NarrowBlockMask)) {
    ThrowBadAlloc(std::size_t(count) * BlockSize);
  }
  // Room in the table first, so that a failure leaves the pool as it was.
  if (Chunks.size() == Chunks.capacity()) {
    Chunks.Grow();
  }
  const std::size_t bytes = std::size_t(count) * BlockSize;
  auto *chunk =
      static_cast<unsigned char *>(Qelvane_mallocAligned(ChunkAlignment, bytes, MemoryDomain));
  Chunks.push_back(TChunkEntry{chunk, count});
  for (std::uint32_t i = 0; i + 1 < count; ++i) {
    StoreLink(chunk + std::size_t(i) * BlockSize, chunk + std::size_t(i + 1) * BlockSize);
  }
  *last = chunk + std::size_t(count - 1) * BlockSize;
  StoreLink(*last, nullptr);
  BlocksPerChunk = ComputeNextBlocksPerChunk(BlockSize, count);
  return chunk;
}

std::int32_t TBlockPoolBase::FindChunkOf(const unsigned char *block, std::int32_t hint) const {
  auto holds = [&](std::uint32_t i) {
    const TChunkEntry &entry = Chunks[i];
    return block >= entry.Chunk &&
           std::size_t(block - entry.Chunk) < std::size_t(entry.BlockCount) * BlockSize;
  };
  if (hint >= 0 && std::uint32_t(hint) < Chunks.size() && holds(std::uint32_t(hint))) {
    return hint;
  }
  for (std::uint32_t i = 0; i < Chunks.size(); ++i) {
    if (holds(i)) {
      return std::int32_t(i);
    }
  }
  return -1;
}

unsigned char *TBlockPoolBase::LoadNarrowLink(const unsigned char *block) const {
  std::uint32_t code;
  std::memcpy(&code, block, sizeof(code));
  if (code == 0) {
    return nullptr;
  }
  --code;
  return Chunks[code >> NarrowBlockBits].Chunk + (code & NarrowBlockMask) * BlockSize;
}

void TBlockPoolBase::StoreNarrowLink(unsigned char *block, unsigned char *next) const {
  std::uint32_t code = 0;
  if (next != nullptr) {
    // Chunks are searched newest first: a free usually gives back a recent block.
    std::int32_t chunk = FindChunkOf(next, std::int32_t(Chunks.size()) - 1);
    code = (std::uint32_t(chunk) << NarrowBlockBits) +
           std::uint32_t(next - Chunks[chunk].Chunk) / BlockSize + 1;
  }
  std::memcpy(block, &code, sizeof(code));
}

void TBlockPoolBase::FreeAllChunks() {
  for (std::uint32_t i = 0; i < Chunks.size(); ++i) {
    Qelvane_freeAligned(Chunks[i].Chunk);
  }
  Chunks.Clear();
}

std::uint32_t TBlockPoolBase::ReleaseFreeChunksOf(unsigned char *head, unsigned char **newHead) {
  TFreeRecords free;
  std::int32_t previous = -1;
  for (unsigned char *block = head; block != nullptr; block = LoadLink(block)) {
    previous = FindChunkOf(block, previous);
    free.push_back(TFreeRecord{std::uint32_t(previous), block});
  }
  std::sort(free.begin(), free.end());

  // Compact the table in place, remembering where each kept chunk's free run starts.
  std::uint32_t released = 0;
  std::uint32_t kept = 0;
  evector<std::pair<std::size_t, std::size_t>> runs;
  std::size_t position = 0;
  for (std::uint32_t i = 0; i < Chunks.size(); ++i) {
    std::size_t begin = position;
    while (position < free.size() && free[position].ChunkIndex == i) {
      ++position;
    }
    const std::size_t freeCount = position - begin;
    if (freeCount == Chunks[i].BlockCount) {
      released += Chunks[i].BlockCount * BlockSize;
      Qelvane_freeAligned(Chunks[i].Chunk);
      continue;
    }
    Chunks[kept++] = Chunks[i];
    runs.emplace_back(begin, position);
  }
  Chunks.Resize(kept);

  // Link with the compacted table in place: narrow links name chunk positions. Blocks of no chunk
  // of this pool (a thread-local pool's list may hold blocks that other threads' pools carved)
  // sorted last; they stay on the list, behind the kept runs.
  unsigned char *list = nullptr;
  for (std::size_t j = position; j < free.size(); ++j) {
    StoreLink(free[j].Block, list);
    list = free[j].Block;
  }
  for (const auto &[begin, end] : runs) {
    if (begin == end) {
      continue;
    }
    for (std::size_t j = begin; j + 1 < end; ++j) {
      StoreLink(free[j].Block, free[j + 1].Block);
    }
    StoreLink(free[end - 1].Block, list);
    list = free[begin].Block;
  }
  *newHead = list;
  return released;
}

void TBlockPoolBase::ForEachLiveBlockOf(unsigned char *head, TLiveBlockCallback callback,
                                        std::uintptr_t userWord) const {
  TFreeRecords free;
  std::int32_t previous = -1;
  for (unsigned char *block = head; block != nullptr; block = LoadLink(block)) {
    previous = FindChunkOf(block, previous);
    free.push_back(TFreeRecord{std::uint32_t(previous), block});
  }
  std::sort(free.begin(), free.end());
  for (std::uint32_t i = 0; i < Chunks.size(); ++i) {
    const TChunkEntry &entry = Chunks[i];
    for (std::uint32_t b = 0; b < entry.BlockCount; ++b) {
      unsigned char *block = entry.Chunk + std::size_t(b) * BlockSize;
      if (!std::binary_search(free.begin(), free.end(), TFreeRecord{i, block})) {
        callback(block, userWord);
      }
    }
  }
}

void TBlockPoolBase::GetStatisticsOf(unsigned char *head, TStatistics &statistics) const {
  std::uint32_t freeCount = 0;
  for (unsigned char *block = head; block != nullptr; block = LoadLink(block)) {
    ++freeCount;
  }
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < Chunks.size(); ++i) {
    total += std::uint64_t(Chunks[i].BlockCount) * BlockSize;
  }
  statistics.BlocksFree = freeCount;
  statistics.TotalBytes = std::uint32_t(total);
  statistics.BlocksInUse = std::uint32_t(total / BlockSize) - freeCount;
  statistics.Reserved = 0;
}

} // namespace Qelvane
