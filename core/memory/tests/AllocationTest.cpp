#include "core/memory/Allocation.h"
#include "core/memory/Allocator.h"
#include "core/memory/AllocatorMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

// Far beyond anything the machine can give, and beyond the front-end's largest request.
constexpr std::size_t Huge = std::size_t(1) << 62;

constexpr char Tag[] = "QELMEM__QELMEM__";

std::uintptr_t Address(const void *pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}

void *WordBelow(const void *user) {
  void *word;
  std::memcpy(&word, static_cast<const char *>(user) - sizeof(void *), sizeof(word));
  return word;
}

// Checks the C-runtime block layout: 16-aligned user pointer, raw block address in the word below,
// user within raw + 1 .. raw + 16, tag intact wherever the back-pointer did not overwrite it.
void ExpectTaggedBlock(const void *user) {
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(Address(user) % 16, 0u);
  const char *raw = static_cast<const char *>(WordBelow(user));
  ASSERT_LT(raw, static_cast<const char *>(user));
  EXPECT_LE(static_cast<const char *>(user), raw + 16);
  const std::size_t wordAt = static_cast<std::size_t>(static_cast<const char *>(user) - raw) - 8;
  for (std::size_t i = 0; i < 16; ++i) {
    if (i < wordAt || i >= wordAt + 8) {
      EXPECT_EQ(raw[i], Tag[i]) << "tag byte " << i;
    }
  }
}

TEST(AllocationFrontEnd, CRuntimeBlocksAreTaggedAndPointBackToTheirBlock) {
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 1000u, 100000u}) {
    void *block = Qelvane_crtMalloc(size);
    ExpectTaggedBlock(block);
    std::memset(block, 0xAB, size);
    Qelvane_crtFree(block);
  }
  Qelvane_crtFree(nullptr);
}

TEST(AllocationFrontEnd, EveryEntryPointInModeZeroGivesTaggedBlocks) {
  if (AllocatorMode != 0) {
    GTEST_SKIP() << "the pooled allocator is in force";
  }
  void *a = Qelvane_malloc(AllocationKindObject, 24);
  void *b = Qelvane_mallocOrThrow(AllocationKindArray, 0);
  void *c = Qelvane_calloc(3, 7);
  char *d = Qelvane_strdup("text");
  int *e = new int(5);
  for (void *block : {a, b, c, static_cast<void *>(d), static_cast<void *>(e)}) {
    ExpectTaggedBlock(block);
  }
  Qelvane_free(AllocationKindObject, a);
  Qelvane_free(AllocationKindArray, b);
  Qelvane_free(AllocationKindStandard, c);
  Qelvane_free(AllocationKindStandard, d);
  delete e;
}

TEST(AllocationFrontEnd, CRuntimeResizeKeepsContentAndLayout) {
  char *block = static_cast<char *>(Qelvane_crtMalloc(40));
  for (int i = 0; i < 40; ++i) {
    block[i] = static_cast<char>(i);
  }
  block = static_cast<char *>(Qelvane_crtRealloc(block, 100000));
  ExpectTaggedBlock(block);
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(block[i], static_cast<char>(i));
  }
  block = static_cast<char *>(Qelvane_crtRealloc(block, 8));
  ExpectTaggedBlock(block);
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(block[i], static_cast<char>(i));
  }
  Qelvane_crtFree(block);
}

TEST(AllocationFrontEnd, ZeroByteRequestsGiveDistinctFreeableBlocks) {
  void *a = ::operator new(0);
  void *b = ::operator new(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(Address(a) % 16, 0u);
  ::operator delete(a);
  ::operator delete(b);
  void *c = Qelvane_malloc(AllocationKindStandard, 0);
  void *d = Qelvane_malloc(AllocationKindStandard, 0);
  EXPECT_NE(c, nullptr);
  EXPECT_NE(c, d);
  Qelvane_free(AllocationKindStandard, c);
  Qelvane_free(AllocationKindStandard, d);
}

TEST(AllocationFrontEnd, NullBlocksAreIgnoredEverywhere) {
  ::operator delete(nullptr);
  ::operator delete[](nullptr);
  ::operator delete(nullptr, std::nothrow);
  Qelvane_free(AllocationKindObject, nullptr);
  Qelvane_freeAligned(nullptr);
  DeallocateBlock(nullptr);
  DeleteRaw(nullptr);
  EXPECT_EQ(Qelvane_realloc(nullptr, 0), nullptr);
}

TEST(AllocationFrontEnd, ResizeFollowsTheFrontEndRules) {
  // Size 0 frees the block (a leak or double free would show under the sanitizers).
  void *block = Qelvane_malloc(AllocationKindStandard, 32);
  EXPECT_EQ(Qelvane_realloc(block, 0), nullptr);

  // A null block is an allocation that fails quietly.
  EXPECT_EQ(Qelvane_realloc(nullptr, Huge), nullptr);
  void *fresh = Qelvane_realloc(nullptr, 64);
  ASSERT_NE(fresh, nullptr);

  // An existing block that cannot grow throws and stays valid.
  std::memset(fresh, 0x5A, 64);
  try {
    Qelvane_realloc(fresh, Huge);
    ADD_FAILURE() << "no exception";
  } catch (const std::bad_alloc &failure) {
    EXPECT_STREQ(failure.what(), "bad allocation");
  }
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(static_cast<unsigned char *>(fresh)[i], 0x5A);
  }
  fresh = Qelvane_realloc(fresh, 4096);
  EXPECT_EQ(static_cast<unsigned char *>(fresh)[63], 0x5A);
  Qelvane_free(AllocationKindStandard, fresh);
}

TEST(AllocationFrontEnd, ThrowingAndQuietEntryPointsFailAsTheySay) {
  EXPECT_EQ(Qelvane_malloc(AllocationKindStandard, Huge), nullptr);
  EXPECT_EQ(Qelvane_mallocCore(Huge), nullptr);
  EXPECT_EQ(Qelvane_mallocEx(AllocationKindObject, Huge, false), nullptr);
  EXPECT_THROW(Qelvane_mallocEx(AllocationKindObject, Huge, true), std::bad_alloc);
  EXPECT_THROW(Qelvane_mallocOrThrow(AllocationKindObject, Huge), std::bad_alloc);
  EXPECT_THROW(AllocateOrThrow(Huge), std::bad_alloc);
  EXPECT_THROW(AllocateBytes(Huge), std::bad_alloc);
  EXPECT_THROW(AllocateEightByteElements(SIZE_MAX / 4), std::bad_alloc);
  EXPECT_THROW(Qelvane_mallocAligned(64, Huge), std::bad_alloc);
  // Volatile targets keep the compiler from dropping the unused allocations.
  void *volatile sink = nullptr;
  EXPECT_THROW(sink = ::operator new(Huge), std::bad_alloc);
  sink = ::operator new(Huge, std::nothrow);
  EXPECT_EQ(sink, nullptr);
  try {
    ThrowBadAlloc(12);
    ADD_FAILURE() << "no exception";
  } catch (const std::bad_alloc &failure) {
    EXPECT_STREQ(failure.what(), "bad allocation");
  }
}

TEST(AllocationFrontEnd, ZeroFilledAndCopiedBlocks) {
  unsigned char *zeros = static_cast<unsigned char *>(Qelvane_calloc(100, 3));
  ASSERT_NE(zeros, nullptr);
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(zeros[i], 0);
  }
  Qelvane_free(AllocationKindStandard, zeros);
  // count x size overflows: nothing is allocated.
  EXPECT_EQ(Qelvane_calloc(SIZE_MAX / 2, 3), nullptr);
  EXPECT_EQ(Qelvane_calloc(Huge, 1), nullptr);

  char *copy = Qelvane_strdup("Quit game ?");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "Quit game ?");
  Qelvane_free(AllocationKindStandard, copy);
  EXPECT_EQ(Qelvane_strdup(nullptr), nullptr);
}

TEST(AllocationFrontEnd, AlignedBlocksHoldTheirBaseBelowThem) {
  struct Case {
    std::size_t asked;
    std::size_t expected;
  };
  for (Case c : {Case{1, 8}, Case{2, 8}, Case{4, 8}, Case{8, 8}, Case{16, 16}, Case{64, 64},
                 Case{4096, 4096}, Case{24, 32}}) {
    void *block = Qelvane_mallocAligned(c.asked, 100);
    EXPECT_EQ(Address(block) % c.expected, 0u) << c.asked;
    void *base = WordBelow(block);
    EXPECT_NE(base, block);
    EXPECT_GE(Address(block), Address(base) + 8);
    EXPECT_LE(Address(block), Address(base) + c.expected);
    std::memset(block, 1, 100);
    Qelvane_freeAligned(block);
  }
}

TEST(AllocationFrontEnd, OverAlignedObjectsUseTheAlignedPath) {
  struct alignas(64) Wide {
    char bytes[64];
  };
  Wide *one = new Wide();
  Wide *many = new Wide[3];
  EXPECT_EQ(Address(one) % 64, 0u);
  EXPECT_EQ(Address(many) % 64, 0u);
  delete one;
  delete[] many;
}

TEST(AllocationFrontEnd, StandardContainersRunOnTheDomainAllocator) {
  std::vector<std::string, allocator<std::string>> names;
  for (int i = 0; i < 100; ++i) {
    names.push_back(std::string(40, static_cast<char>('a' + i % 26)));
  }
  EXPECT_EQ(names[27], std::string(40, 'b'));
  allocator<int> ints;
  EXPECT_THROW(ints.allocate(SIZE_MAX / 2), std::bad_alloc);
}

} // namespace
} // namespace Qelvane
