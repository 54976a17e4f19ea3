#include "core/math/Checksum16.h"
#include "core/math/FloatArrayKernels.h"
#include "core/math/RadixSortIndices.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace Qelvane {
namespace {

TEST(FloatArrayKernels, BytesTruncateAndClampInBothPaths) {
  // Five values: one group of four and one left over, at every offset of the input.
  alignas(16) float storage[12];
  const float values[5] = {-3.7f, 300.0f, 2.9f, 1e20f, 254.9f};
  const std::uint8_t expected[5] = {0, 255, 2, 255, 254};
  for (int offset = 0; offset < 4; ++offset) {
    std::memcpy(storage + offset, values, sizeof(values));
    std::uint8_t out[5];
    FloatsToBytes(storage + offset, out, 5);
    EXPECT_EQ(std::memcmp(out, expected, 5), 0) << offset;
    // The left-over element takes the scalar path.
    FloatsToBytes(storage + offset + 1, out, 4);
    EXPECT_EQ(std::memcmp(out, expected + 1, 4), 0) << offset;
  }
}

TEST(FloatArrayKernels, ScaledBytesRoundGroupsAndTruncateTheTail) {
  const float values[5] = {2.5f, 3.5f, -1.0f, 128.4f, 2.5f};
  std::uint8_t out[5];
  FloatsToBytesScaled(values, 1.0f, 0.0f, out, 5);
  const std::uint8_t expected[5] = {2, 4, 0, 128, 2};
  EXPECT_EQ(std::memcmp(out, expected, 5), 0);
  FloatsToBytesScaled(values, 100.0f, 10.0f, out, 4);
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[2], 0);
}

TEST(FloatArrayKernels, ScaleBiasAndMinMax) {
  std::vector<float> v = {1, 2, 3, 4, 5, 6};
  ScaleBiasFloats(v.data(), 2, -1, 6);
  EXPECT_EQ(v, (std::vector<float>{1, 3, 5, 7, 9, 11}));
  float lo, hi;
  const float fives[8] = {-5, -5, -5, -5, -5, -5, -5, -5};
  MinMaxFloats(fives, 8, lo, hi);
  EXPECT_EQ(lo, -5.0f);
  EXPECT_EQ(hi, -5.0f);
  MinMaxFloats(v.data(), 6, lo, hi);
  EXPECT_EQ(lo, 1.0f);
  EXPECT_EQ(hi, 11.0f);
  MinMaxFloats(v.data(), 0, lo, hi);
  EXPECT_EQ(lo, FLT_MAX);
  EXPECT_EQ(hi, -FLT_MAX);
}

TEST(FloatArrayKernels, SwapRedBlueAlignedAndNot) {
  alignas(16) std::uint32_t pixels[9];
  for (std::uint32_t i = 0; i < 9; ++i) {
    pixels[i] = 0x11223344u + i;
  }
  alignas(16) std::uint32_t out[9];
  SwapRedBlueArray(pixels, out, 9);
  EXPECT_EQ(out[0], 0x11443322u);
  EXPECT_EQ(out[8], 0x114C3322u);
  SwapRedBlueArray(pixels + 1, out + 1, 8);
  EXPECT_EQ(out[1], 0x11453322u);
}

TEST(Checksum16, EmptyInputReturnsTheSeed) {
  EXPECT_EQ(Checksum16(0x12345678u, "abc", 0), 0x12345678u);
}

TEST(Checksum16, EightAlignedWordsFollowTheOneByOneRule) {
  alignas(16) std::uint16_t words[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0xFFFF};
  // sum1 = 0xFFFF + 36 = 0x10023, sum2 = 9·0xFFFF + 120 = 0x9006F, each folded once.
  EXPECT_EQ(Checksum16(kChecksum16Seed, words, 16), 0x00780024u);
  // An odd trailing byte is ignored.
  EXPECT_EQ(Checksum16(kChecksum16Seed, words, 17), 0x00780024u);
  // A low half that ends below 4 shows whether anything but the words reached the sums.
  alignas(16) const std::uint16_t zeros[8] = {};
  EXPECT_EQ(Checksum16(0xFFFF0000u, zeros, 16), 0xFFFF0000u);
}

TEST(Checksum16, HighWordsAreNegativeOnlyInTheLanePath) {
  alignas(16) std::uint16_t words[9];
  std::fill(std::begin(words), std::end(words), std::uint16_t(0x8000));
  // Lanes: C = 0xFFFF + 2·(−32768) = 0xFFFFFFFF, D = 0xFFFF + C = 0xFFFE (wrapped); folded
  // C = 0x1FFFE, D = 0xFFFE. sum1 = 0xFFFF + 4·0x1FFFE + 0x8000 = 0x97FF7,
  // sum2 = 0xFFFF + 4·0xFFFE + 0x97FF7 = 0xE7FEE.
  EXPECT_EQ(Checksum16(kChecksum16Seed, words, 18), 0x7FFC8000u);
  // One by one (unaligned start), the same words count as 32768.
  alignas(16) unsigned char bytes[2 + 2];
  const std::uint16_t high = 0x8000;
  std::memcpy(bytes + 2, &high, 2);
  // sum1 = 0xFFFF + 0x8000 = 0x17FFF, sum2 = 0xFFFF + 0x17FFF = 0x27FFE.
  EXPECT_EQ(Checksum16(kChecksum16Seed, bytes + 2, 2), ((0x7FFEu + 2) << 16) | (0x7FFFu + 1));
}

TEST(Checksum16, ChangesWhenTheDataChanges) {
  alignas(16) std::uint8_t data[1000];
  for (int i = 0; i < 1000; ++i) {
    data[i] = std::uint8_t(i * 7);
  }
  const std::uint32_t a = Checksum16(kChecksum16Seed, data + 1, 999);
  data[500] ^= 1;
  EXPECT_NE(Checksum16(kChecksum16Seed, data + 1, 999), a);
}

class RadixSort : public TestSupport::ThreadLocalServicesTest {};

TEST_F(RadixSort, SortsStablyInBothWidthsAndBothScratchPlaces) {
  for (std::uint32_t count : {0u, 1u, 100u, 8200u, 8201u, 65535u}) {
    std::mt19937 random(count);
    std::vector<std::uint32_t> keys(count);
    for (std::uint32_t &k : keys) {
      // Few distinct keys spread over all three digits, so that equal keys are common.
      k = (random() % 50) * 0x01F0F0F1u;
    }
    std::vector<std::uint32_t> expected(count);
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<std::uint16_t> out16(count);
    RadixSortIndices16(keys.data(), count, out16.data());
    std::vector<std::uint32_t> out32(count);
    RadixSortIndices32(keys.data(), count, out32.data());
    EXPECT_EQ(out32, expected) << count;
    EXPECT_TRUE(std::equal(out16.begin(), out16.end(), expected.begin())) << count;
  }
}

TEST_F(RadixSort, NonNegativeFloatsSortByTheirBits) {
  const float values[5] = {3.5f, 0.0f, 1e-30f, 100.0f, 3.25f};
  std::uint32_t keys[5];
  std::memcpy(keys, values, sizeof(keys));
  std::uint16_t out[5];
  RadixSortIndices16(keys, 5, out);
  const std::uint16_t expected[5] = {1, 2, 4, 0, 3};
  EXPECT_TRUE(std::equal(out, out + 5, expected));
}

} // namespace
} // namespace Qelvane
