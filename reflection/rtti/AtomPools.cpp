#include "reflection/rtti/AtomPools.h"

#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/memory/PoolAllocation.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/AtomTemplate.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/RefCountableThreadSafe.h"
#include "reflection/rtti/VectorAtom.h"

#include <algorithm>
#include <new>

namespace Qelvane::RTTI {

// Region block sizes come from the classes each region serves, rounded up so that every block
// keeps the 16-byte alignment of vector and matrix values. Each region is at least one step larger
// than the one before, so that the five regions stay five distinct pools.
static constexpr std::uint32_t AtomRegionRound(std::size_t size) {
  return std::uint32_t((size + 15) & ~std::size_t(15));
}

static constexpr std::uint32_t kAtomSmallRegionBytes =
    AtomRegionRound(std::max({sizeof(TAtom<bool>),
                              sizeof(TAtom<std::uint8_t>),
                              sizeof(TAtom<std::int32_t>),
                              sizeof(TAtom<std::uint32_t>),
                              sizeof(TAtom<std::int64_t>),
                              sizeof(TAtom<float>),
                              sizeof(TAtom<double>),
                              sizeof(TAtom<TQelString<char>>),
                              sizeof(TAtom<TQelString<char16_t>>),
                              sizeof(TAtom<refptr<TBaseClass>>),
                              sizeof(TAtom<const TMetaClass *>),
                              sizeof(TAtom<ColorBGRA>),
                              sizeof(TAtom<std::uint64_t>),
                              sizeof(TAtom<TRawByteStorage>),
                              sizeof(TAtom<TClassWithVirtualDestructor *>),
                              sizeof(TAtom<TRefCountableWithVirtualDestructor *>),
                              sizeof(TAtom<std::int16_t>),
                              sizeof(TAtom<std::uint16_t>),
                              sizeof(TAtom<TRefCountableThreadSafeWithVirtualDestructor *>),
                              sizeof(TAtom<refptr<TRefCountableThreadSafeWithVirtualDestructor>>),
                              sizeof(TAtom<TFileName>),
                              sizeof(TAtom<TLocalisationToken>),
                              sizeof(TAtom<Int2>),
                              sizeof(TAtom<Vector2>),
                              sizeof(TAtom<TBaseClass *>),
                              sizeof(TAtom<TClassWithoutVirtualDestructor *>),
                              sizeof(TPairAtom)}));

static constexpr std::uint32_t kAtomMediumRegionBytes = std::max(
    kAtomSmallRegionBytes + 16,
    AtomRegionRound(std::max({sizeof(TAtom<Vector3>), sizeof(TAtom<Vector4>), sizeof(TAtom<Int3>),
                              sizeof(TAtom<TGUID>), sizeof(TAtom<TCompressibleByteStorage>),
                              sizeof(TAtom<Int4>), sizeof(TAtom<MD5Digest>)})));

static constexpr std::uint32_t kAtomMatrixRegionBytes =
    std::max(kAtomMediumRegionBytes + 16, AtomRegionRound(sizeof(TAtom<Matrix4x4>)));

static constexpr std::uint32_t kAtomListRegionBytes =
    std::max(kAtomMatrixRegionBytes + 16, AtomRegionRound(sizeof(TVectorAtom)));

static constexpr std::uint32_t kAtomDicoRegionBytes =
    std::max(kAtomListRegionBytes + 16, AtomRegionRound(sizeof(TDicoAtom)));

using TAtomSmallRegion = TPoolAllocationRegionSegregated<kAtomSmallRegionBytes, TAbstractAtom>;
using TAtomMediumRegion = TPoolAllocationRegionSegregated<kAtomMediumRegionBytes, TAbstractAtom>;
using TAtomMatrixRegion = TPoolAllocationRegionSegregated<kAtomMatrixRegionBytes, TAbstractAtom>;
using TAtomListRegion = TPoolAllocationRegionSegregated<kAtomListRegionBytes, TAbstractAtom>;
using TAtomDicoRegion = TPoolAllocationRegionSegregated<kAtomDicoRegionBytes, TAbstractAtom>;

// The entry points of one region's pool.
template <class TPool, std::uint32_t Bytes> struct TAtomRegionAccess {
  static void *Allocate(std::size_t size) { return PoolOperatorNew<TPool>(size, Bytes); }
  static void Free(void *block) noexcept { PoolOperatorDelete<TPool>(block); }
  static std::int32_t LiveCount() {
    const TPool *pool = TPool::GetExisting();
    return pool != nullptr ? pool->GetLiveCount() : 0;
  }
  static bool IsLive(const void *block) {
    TPool *pool = TPool::GetExisting();
    if (pool == nullptr) {
      return false;
    }
    struct TSearch {
      const void *Wanted;
      bool Found;
    } search{block, false};
    pool->GetBlockPool().ForEachLiveBlock(
        [](void *live, std::uintptr_t word) {
          auto *s = reinterpret_cast<TSearch *>(word);
          s->Found = s->Found || live == s->Wanted;
        },
        reinterpret_cast<std::uintptr_t>(&search));
    return search.Found;
  }
  static std::uint32_t Trim() { return PoolReleaseFreeChunks<TPool>(); }
};

struct TAtomRegionEntry {
  std::uint32_t Bytes;
  void *(*Allocate)(std::size_t size);
  void (*Free)(void *block) noexcept;
  std::int32_t (*LiveCount)();
  bool (*IsLive)(const void *block);
  std::uint32_t (*Trim)();
};

template <class TPool, std::uint32_t Bytes> static constexpr TAtomRegionEntry AtomRegionEntry() {
  using A = TAtomRegionAccess<TPool, Bytes>;
  return {Bytes, &A::Allocate, &A::Free, &A::LiveCount, &A::IsLive, &A::Trim};
}

// In the order of EAtomRegion.
static constexpr TAtomRegionEntry kAtomRegions[kAtomRegionCount] = {
    AtomRegionEntry<TAtomSmallRegion, kAtomSmallRegionBytes>(),
    AtomRegionEntry<TAtomMediumRegion, kAtomMediumRegionBytes>(),
    AtomRegionEntry<TAtomMatrixRegion, kAtomMatrixRegionBytes>(),
    AtomRegionEntry<TAtomListRegion, kAtomListRegionBytes>(),
    AtomRegionEntry<TAtomDicoRegion, kAtomDicoRegionBytes>(),
};

static const TAtomRegionEntry &AtomRegion(EAtomRegion region) {
  return kAtomRegions[static_cast<std::uint32_t>(region)];
}

void *AllocateAtomBlock(EAtomRegion region, std::size_t size) {
  return AtomRegion(region).Allocate(size);
}

void FreeAtomBlock(EAtomRegion region, void *block) noexcept {
  AtomRegion(region).Free(block);
}

std::uint32_t GetAtomRegionBlockSize(EAtomRegion region) {
  return AtomRegion(region).Bytes;
}

std::int32_t GetAtomRegionLiveCount(EAtomRegion region) {
  return AtomRegion(region).LiveCount();
}

bool IsLiveAtomRegionBlock(EAtomRegion region, const void *block) {
  return AtomRegion(region).IsLive(block);
}

std::uint32_t TrimAtomPools() {
  std::uint32_t bytes = 0;
  for (const TAtomRegionEntry &region : kAtomRegions) {
    bytes += region.Trim();
  }
  return bytes;
}

} // namespace Qelvane::RTTI
