#include "core/platform/VirtualMemory.h"
#include "core/runtime/BitStreamReader.h"
#include "core/runtime/BitWriter.h"
#include "core/runtime/IntegerMath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace Qelvane {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Words as the stream lays them out in memory: each least significant byte first.
TBytes WordBytes(std::initializer_list<std::uint32_t> words) {
  TBytes bytes;
  for (std::uint32_t word : words) {
    for (int i = 0; i < 4; ++i) {
      bytes.push_back(std::uint8_t(word >> (8 * i)));
    }
  }
  return bytes;
}

std::uint32_t WordAt(const TBytes &bytes, std::size_t word) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | bytes[word * 4 + std::size_t(i)];
  }
  return value;
}

// Bit `index` of the bytes in stream order, computed directly from the layout.
unsigned BitAt(const std::uint8_t *bytes, std::uint32_t index) {
  return (bytes[index / 8] >> (index % 8)) & 1u;
}

// Pages whose second one is inaccessible: bytes placed to end at the first page's end fault on
// any read past them.
class TGuardedBytes {
public:
  TGuardedBytes() {
    Page = Platform::VirtualPageSize();
    Base = static_cast<std::uint8_t *>(Platform::VirtualReserve(2 * Page, this));
    if (Base == nullptr || !Platform::VirtualCommitPart(Base, Page)) {
      ADD_FAILURE() << "no guarded pages";
    }
  }
  ~TGuardedBytes() { Platform::VirtualReleaseOwned(this); }
  TGuardedBytes(const TGuardedBytes &) = delete;
  TGuardedBytes &operator=(const TGuardedBytes &) = delete;

  // `size` bytes ending right before the guard page.
  std::uint8_t *EndingAtGuard(std::size_t size) const { return Base + Page - size; }

private:
  std::size_t Page = 0;
  std::uint8_t *Base = nullptr;
};

struct TReadStep {
  unsigned Count;
  std::uint32_t Expected;
};

struct TReaderCase {
  const char *Name;
  std::uint32_t TotalBits;
  std::uint32_t StartBit;
  std::vector<TReadStep> Reads;
  std::uint32_t Position;
  bool Overrun;
};

TEST(BitStreamReader, ReadsLeastSignificantBitFirstAcrossWords) {
  const TBytes words = WordBytes({0xF0F0F0F0, 0x0000000F});
  const TReaderCase cases[] = {
      {"two nibbles", 64, 0, {{4, 0x0}, {4, 0xF}}, 8, false},
      {"across the word boundary", 64, 28, {{8, 0xFF}}, 36, false},
      {"nothing read", 64, 4, {{0, 0}, {0, 0}}, 4, false},
      {"zero bits at the end", 64, 64, {{0, 0}}, 64, false},
      {"past the end", 64, 0, {{31, 0x70F0F0F0}, {31, 0x1F}, {2, 0}, {1, 0}}, 64, true},
      {"straddling the end", 40, 36, {{8, 0x0}}, 40, true},
      {"end inside a byte", 30, 24, {{6, 0x30}, {1, 0}}, 30, true},
      {"start past the end", 64, 65, {{1, 0}}, 64, true},
  };
  for (const TReaderCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TBitStreamReader reader(words.data(), c.TotalBits, c.StartBit);
    for (const TReadStep &step : c.Reads) {
      EXPECT_EQ(reader.Read(step.Count), step.Expected);
    }
    EXPECT_EQ(reader.Position(), c.Position);
    EXPECT_EQ(reader.BitsLeft(), c.TotalBits - c.Position);
    EXPECT_EQ(reader.Overrun(), c.Overrun);
  }
}

TEST(BitStreamReader, SkipStopsAtTheEnd) {
  const TBytes words = WordBytes({0x12345678, 0x9ABCDEF0, 0x0F0F0F0F});
  TBitStreamReader reader(words.data(), 96);
  reader.Skip(36);
  EXPECT_EQ(reader.Read(8), 0xEFu);
  reader.Skip(0);
  EXPECT_EQ(reader.Position(), 44u);
  EXPECT_FALSE(reader.Overrun());
  reader.Skip(0xFFFFFFFF);
  EXPECT_TRUE(reader.Overrun());
  EXPECT_EQ(reader.Position(), 96u);
  EXPECT_EQ(reader.BitsLeft(), 0u);
  EXPECT_EQ(reader.Read(5), 0u);

  TBitStreamReader empty;
  EXPECT_EQ(empty.Read(3), 0u);
  EXPECT_TRUE(empty.Overrun());
}

// Every read of every stream of 1 to 13 bytes that ends at an inaccessible page: the reader gives
// the bits of the layout and never touches a byte past the data.
TEST(BitStreamReader, NeverLoadsPastTheData) {
  TGuardedBytes pages;
  std::mt19937 random(7);
  for (std::size_t size = 1; size <= 13; ++size) {
    std::uint8_t *data = pages.EndingAtGuard(size);
    for (std::size_t i = 0; i < size; ++i) {
      data[i] = std::uint8_t(random());
    }
    for (std::uint32_t totalBits = std::uint32_t(size * 8 - 7); totalBits <= size * 8;
         ++totalBits) {
      for (unsigned count = 0; count <= 31; ++count) {
        SCOPED_TRACE(testing::Message()
                     << size << " bytes, " << totalBits << " bits, reads of " << count);
        TBitStreamReader reader(data, totalBits, count % 5);
        std::uint32_t position = count % 5;
        while (position < totalBits) {
          std::uint32_t expected = 0;
          for (unsigned bit = 0; bit < count && position + bit < totalBits; ++bit) {
            expected |= BitAt(data, position + bit) << bit;
          }
          ASSERT_EQ(reader.Read(count), expected) << "at bit " << position;
          position = std::min(position + count, totalBits);
          if (count == 0) {
            break;
          }
        }
        const std::uint32_t start = count % 5;
        EXPECT_EQ(reader.Overrun(),
                  start > totalBits || (count != 0 && (totalBits - start) % count != 0));
        reader.Read(count);
        EXPECT_EQ(reader.Overrun(), count != 0);
      }
    }
  }
}

TEST(BitWriter, FollowsTheWordRule) {
  // Three bits of 0b101 at bit 30: bits 30 and 31 of word 0, bit 0 of word 1; bits below the
  // position are kept, bits above it cleared, and the next word is assigned.
  TBytes words = WordBytes({0xFFFFFFFF, 0xFFFFFFFF});
  TBitWriter writer(words.data(), 64, 30);
  writer.Write(0x5, 3);
  EXPECT_EQ(WordAt(words, 0), 0x7FFFFFFFu);
  EXPECT_EQ(WordAt(words, 1), 0x00000001u);
  EXPECT_EQ(writer.Position(), 33u);

  // Value bits above the width stay until the next write clears them.
  words = WordBytes({0xAAAAAAAA});
  writer.Initialise(words.data(), 32);
  writer.Write(0xFF, 4);
  EXPECT_EQ(WordAt(words, 0), 0xFFu);
  writer.Write(0, 4);
  EXPECT_EQ(WordAt(words, 0), 0x0Fu);

  // Align writes zeros up to the next word; aligned, it writes nothing.
  words = WordBytes({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
  writer.Initialise(words.data(), 96, 33);
  writer.Align();
  EXPECT_EQ(writer.Position(), 64u);
  EXPECT_EQ(WordAt(words, 1), 0x1u);
  writer.Align();
  EXPECT_EQ(writer.Position(), 64u);
  EXPECT_EQ(WordAt(words, 2), 0xFFFFFFFFu);
  writer.WriteBit(true);
  writer.WriteBit(false);
  writer.WriteBit(true);
  writer.Align();
  EXPECT_EQ(WordAt(words, 2), 0x5u);
  writer.Write(0xDEADBEEF, 0);
  EXPECT_FALSE(writer.Overflowed());
}

TEST(BitWriter, RefusesWritesPastTheCapacity) {
  TBytes words = WordBytes({0x11111111, 0x22222222});
  const TBytes before = words;
  TBitWriter writer(words.data(), 40, 36);
  writer.Write(0x1F, 5);
  EXPECT_TRUE(writer.Overflowed());
  EXPECT_EQ(words, before);
  EXPECT_EQ(writer.Position(), 36u);
  // The stream is broken from then on: a write that would fit is refused too.
  writer.Write(1, 1);
  EXPECT_EQ(words, before);

  // A write up to the capacity of a buffer ending at an inaccessible page, then an empty write
  // and an Align there: nothing is touched past the buffer.
  TGuardedBytes pages;
  std::uint8_t *guarded = pages.EndingAtGuard(8);
  writer.Initialise(guarded, 64, 60);
  writer.Write(0xF, 4);
  writer.Write(0, 0);
  writer.Align();
  EXPECT_FALSE(writer.Overflowed());
  EXPECT_EQ(guarded[7], 0xF0);
  writer.WriteBit(true);
  EXPECT_TRUE(writer.Overflowed());

  TBitWriter none;
  none.WriteBit(true);
  EXPECT_TRUE(none.Overflowed());
  TBitWriter late(words.data(), 64, 65);
  EXPECT_TRUE(late.Overflowed());
}

// The reader gives back what the writer wrote, for 10^5 random widths and values (given to the
// writer with stray bits above their widths), with single bits and alignments among them.
TEST(BitWriter, AgreesWithTheReader) {
  constexpr int kPairs = 100000;
  std::mt19937 random(1234);
  struct TField {
    std::uint32_t Value;
    unsigned Count;
  };
  std::vector<TField> fields;
  std::uint64_t bits = 0;
  for (int i = 0; i < kPairs; ++i) {
    const unsigned count = random() % 32;
    fields.push_back({std::uint32_t(random()), count});
    bits += count;
  }
  // Each alignment and the bit after it take at most two more words.
  TBytes buffer((bits / 32 + 2 * (kPairs / 1000) + 2) * 4);
  TBitWriter writer(buffer.data(), std::uint32_t(buffer.size() * 8));
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i % 1000 == 999) {
      writer.Align();
      writer.WriteBit(fields[i].Value & 1);
    }
    writer.Write(fields[i].Value, fields[i].Count);
  }
  writer.Align();
  ASSERT_FALSE(writer.Overflowed());

  TBitStreamReader reader(buffer.data(), writer.Position());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i % 1000 == 999) {
      reader.Skip((32 - reader.Position() % 32) % 32);
      ASSERT_EQ(reader.Read(1), fields[i].Value & 1);
    }
    const std::uint32_t mask = (std::uint32_t(1) << fields[i].Count) - 1;
    ASSERT_EQ(reader.Read(fields[i].Count), fields[i].Value & mask) << "field " << i;
  }
  EXPECT_FALSE(reader.Overrun());
  // What Align wrote after the last field is zero.
  EXPECT_EQ(reader.Read(reader.BitsLeft() % 32), 0u);
}

TEST(IntegerMath, RoundsUpToPowerOfTwoMultiples) {
  struct TCase {
    std::uint32_t Position;
    unsigned Log2;
    std::uint64_t Expected;
  };
  const TCase cases[] = {
      {0, 5, 0},
      {1, 5, 32},
      {32, 5, 32},
      {33, 5, 64},
      {7, 0, 7},
      {5, 2, 8},
      {0xFFFFFFFF, 4, 0x100000000ull},
      {1, 32, 0x100000000ull},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(RoundUpToPowerOfTwoMultiple(c.Position, c.Log2), c.Expected)
        << c.Position << " to 2^" << c.Log2;
  }
}

} // namespace
} // namespace Qelvane
