#include "core/runtime/ByteOrder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Qelvane {
namespace {

TEST(ByteOrder, SwapsWholeUnitsAndIgnoresTheRemainder) {
  unsigned char b16[5] = {1, 2, 3, 4, 5};
  SwapBytes16(b16, 5);
  EXPECT_EQ(std::vector<int>(b16, b16 + 5), (std::vector<int>{2, 1, 4, 3, 5}));
  unsigned char b32[6] = {1, 2, 3, 4, 5, 6};
  SwapBytes32(b32, 6);
  EXPECT_EQ(std::vector<int>(b32, b32 + 6), (std::vector<int>{4, 3, 2, 1, 5, 6}));
  unsigned char b64[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SwapBytes64(b64, 8);
  EXPECT_EQ(std::vector<int>(b64, b64 + 8), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));

  const unsigned char src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  unsigned char dst[8] = {};
  CopySwapped64(dst, src, 8);
  EXPECT_EQ(std::vector<int>(dst, dst + 8), (std::vector<int>{8, 7, 6, 5, 4, 3, 2, 1}));
  CopySwapped32(dst, src, 8);
  EXPECT_EQ(std::vector<int>(dst, dst + 8), (std::vector<int>{4, 3, 2, 1, 8, 7, 6, 5}));
  CopySwapped16(dst, src, 4);
  EXPECT_EQ(dst[0], 2);
  EXPECT_EQ(dst[3], 3);
}

TEST(ByteOrder, BigEndianStreamValues) {
  std::stringstream s;
  WriteBigEndian32(s, 0x01020304u);
  WriteBigEndian64(s, 0x1122334455667788ull);
  WriteBigEndian64(s, 0x400921FB54442D18ull); // pi
  EXPECT_EQ(s.str().substr(0, 4), std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(ReadBigEndian32(s), 0x01020304u);
  EXPECT_EQ(ReadBigEndian64(s), 0x1122334455667788ull);
  EXPECT_EQ(ReadBigEndianDouble(s), 3.141592653589793);

  std::stringstream shortStream(std::string("\x01\x02\x03", 3));
  EXPECT_EQ(ReadBigEndian64(shortStream), 0x010203ull) << "stops at the first failed byte";
}

} // namespace
} // namespace Qelvane
