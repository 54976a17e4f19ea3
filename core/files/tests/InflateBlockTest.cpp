// Compressed blocks as the texture and mesh loaders read them: written by the project's own
// ZLibCompressStream, inflated into caller memory or memory streams.
#include "core/files/InflateBlock.h"
#include "core/files/ContainerHeader.h"
#include "core/files/MemoryStream.h"
#include "core/files/ZLibStreams.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/platform/MemoryUsage.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/ByteWriter.h"
#include "core/testsupport/Mutations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace Qelvane {
namespace {

using namespace TestSupport;

// Bytes past the destination that each test watches.
constexpr std::size_t kGuardBytes = 16;
constexpr std::uint8_t kGuardValue = 0xA5;
// Fresh pages a refused block may touch at most (a few for the test's own bookkeeping).
constexpr std::size_t kFewRefusalPages = 64;

// Bytes shaped like a texture level: smooth ramps with a little noise.
TBytes LevelBytes(std::size_t size) {
  TBytes bytes(size);
  std::uint32_t state = 99;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes[i] = std::uint8_t(i / 7 + (state >> 29));
  }
  return bytes;
}

TBytes BlockOf(const TBytes &bytes) {
  refptr<TMemoryStream> block = ZLibCompressStream(*MemoryStreamOf(bytes));
  const auto *data = static_cast<const std::uint8_t *>(block->GetData());
  return TBytes(data, data + block->GetSize());
}

// Inflates the block into `count` bytes followed by watched guard bytes; answers the count
// produced and checks that nothing past `count` changed.
std::uint32_t InflateGuarded(const TBytes &block, std::uint32_t count, TBytes &out) {
  out.assign(count + kGuardBytes, kGuardValue);
  const std::uint32_t produced = InflateBlock(*MemoryStreamOf(block), out.data(), count);
  EXPECT_LE(produced, count);
  for (std::size_t i = count; i < out.size(); ++i) {
    EXPECT_EQ(out[i], kGuardValue) << "byte " << i << " past the count was written";
  }
  out.resize(count);
  return produced;
}

std::string InflateError(const std::function<void()> &call) {
  try {
    call();
    return "no error";
  } catch (const EException &error) {
    return error.what();
  }
}

class InflateBlockTest : public ThreadLocalServicesTest {};
class InflateBlockRobustness : public ThreadLocalServicesTest {};

TEST_F(InflateBlockTest, InflatesAtMostTheCount) {
  const TBytes original = LevelBytes(1000);
  const TBytes block = BlockOf(original);
  TBytes out;
  EXPECT_EQ(InflateGuarded(block, 1000, out), 1000u);
  EXPECT_EQ(out, original);
  EXPECT_EQ(InflateGuarded(block, 10, out), 10u);
  EXPECT_EQ(out, TBytes(original.begin(), original.begin() + 10));
  EXPECT_EQ(InflateGuarded(block, 0, out), 0u);
  // The count word is not used: a larger count gives what the stream holds.
  EXPECT_EQ(InflateGuarded(block, 1500, out), 1000u);
  EXPECT_EQ(TBytes(out.begin(), out.begin() + 1000), original);
}

TEST_F(InflateBlockTest, StreamCutShortGivesFewerBytesOrThrows) {
  const TBytes original = LevelBytes(4000);
  TBytes block = BlockOf(original);
  block.resize(kZLibRecordLengthBytes + (block.size() - kZLibRecordLengthBytes) / 2);
  TBytes out;
  std::uint32_t produced = 0;
  const std::string error = InflateError([&] { produced = InflateGuarded(block, 4000, out); });
  if (error == "no error") {
    EXPECT_LT(produced, 4000u);
    EXPECT_EQ(TBytes(out.begin(), out.begin() + produced),
              TBytes(original.begin(), original.begin() + produced));
  } else {
    EXPECT_EQ(error, kContainerCorruptedText);
  }
}

TEST_F(InflateBlockTest, DamagedStreamsThrowTheCorruptionText) {
  const TBytes block = BlockOf(LevelBytes(1000));
  // The zlib header's check bits, and the first deflate block's type turned to the reserved one.
  TBytes header = block;
  header[kZLibRecordLengthBytes] ^= 0x01;
  TBytes blockType = block;
  blockType[kZLibRecordLengthBytes + 2] |= 0x06;
  for (const TBytes &damaged : {header, blockType}) {
    TBytes out;
    EXPECT_EQ(InflateError([&] { InflateGuarded(damaged, 1000, out); }), kContainerCorruptedText);
  }
  for (std::size_t size = 0; size < kZLibRecordLengthBytes; ++size) {
    TBytes out;
    EXPECT_EQ(
        InflateError([&] { InflateGuarded(TBytes(block.begin(), block.begin() + size), 1, out); }),
        kContainerCorruptedText)
        << size << " bytes";
  }
}

TEST_F(InflateBlockTest, MemoryStreamsTakeTheAnnouncedSize) {
  const TBytes original = LevelBytes(3000);
  const TBytes block = BlockOf(original);
  refptr<TMemoryStream> fresh = InflateToNewMemoryStream(*MemoryStreamOf(block));
  EXPECT_EQ(TBytes(static_cast<std::uint8_t *>(fresh->GetData()),
                   static_cast<std::uint8_t *>(fresh->GetData()) + fresh->GetSize()),
            original);

  refptr<TMemoryStream> target(new TMemoryStream(17));
  EXPECT_EQ(InflateToMemoryStream(*MemoryStreamOf(block), *target, 3000), 3000u);
  EXPECT_EQ(target->GetSize(), 3000u);
  EXPECT_EQ(std::memcmp(target->GetData(), original.data(), 3000), 0);

  // A stream that ends early leaves only what it gave.
  TBytes longer = block;
  SetField<std::uint32_t>(longer, 0, 3500);
  EXPECT_EQ(InflateToMemoryStream(*MemoryStreamOf(longer), *target), 3000u);
  EXPECT_EQ(target->GetSize(), 3000u);
  EXPECT_EQ(InflateToNewMemoryStream(*MemoryStreamOf(longer))->GetSize(), 3000u);
}

TEST_F(InflateBlockTest, SizesAboveTheExpectedOneAreRefusedBeforeAllocating) {
  const TBytes block = BlockOf(LevelBytes(1000));
  struct TCase {
    std::uint32_t Announced;
    std::uint32_t Largest;
    bool Refused;
  };
  const TCase cases[] = {{1000, 1000, false},
                         {1001, 1000, true},
                         {0xFFFFFFFF, kLargestInflatedBlock, true},
                         {kLargestInflatedBlock + 1, kLargestInflatedBlock, true}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Announced);
    TBytes announced = block;
    SetField(announced, 0, c.Announced);
    refptr<TMemoryStream> target(new TMemoryStream());
    const std::size_t faultsBefore = Platform::MinorPageFaults();
    const std::string error = InflateError(
        [&] { InflateToMemoryStream(*MemoryStreamOf(announced), *target, c.Largest); });
    EXPECT_EQ(error, c.Refused ? kContainerCorruptedText : "no error");
    if (c.Refused) {
      EXPECT_EQ(target->GetCapacity(), 0u);
      EXPECT_EQ(
          InflateError([&] { InflateToNewMemoryStream(*MemoryStreamOf(announced), c.Largest); }),
          kContainerCorruptedText);
      EXPECT_LT(Platform::MinorPageFaults() - faultsBefore, kFewRefusalPages);
    }
  }
}

// Blocks come from files a user can replace: every truncation, byte flip and damaged count word
// of a real block inflates within its count or throws the corruption text.
TEST_F(InflateBlockRobustness, MutatedBlocksStayWithinTheCountOrThrow) {
  const TBytes original = LevelBytes(600);
  const TBytes block = BlockOf(original);
  constexpr std::uint32_t kExpected = 600;
  int refused = 0;
  RunMutations(block, {{"uncompressed size", 0, 4}}, [&](const TMutation &, const TBytes &bytes) {
    TBytes out;
    const std::string error = InflateError([&] { InflateGuarded(bytes, kExpected, out); });
    if (error != "no error") {
      EXPECT_EQ(error, kContainerCorruptedText);
      ++refused;
    }
    const std::string streamError = InflateError([&] {
      refptr<TMemoryStream> target = InflateToNewMemoryStream(*MemoryStreamOf(bytes), kExpected);
      EXPECT_LE(target->GetSize(), kExpected);
    });
    if (streamError != "no error") {
      EXPECT_EQ(streamError, kContainerCorruptedText);
    }
  });
  EXPECT_GT(refused, 0);
}

} // namespace
} // namespace Qelvane
