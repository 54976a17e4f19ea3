#include "core/runtime/LittleEndian.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qelvane {
namespace {

using TBytes = std::vector<std::uint8_t>;

TEST(LittleEndian, StoresLowByteFirst) {
  std::uint8_t out[8] = {};
  StoreLittleEndian16(out, 0x1234);
  EXPECT_EQ(TBytes(out, out + 2), (TBytes{0x34, 0x12}));
  StoreLittleEndian32(out, 0x12345678u);
  EXPECT_EQ(TBytes(out, out + 4), (TBytes{0x78, 0x56, 0x34, 0x12}));
  StoreLittleEndian64(out, 0x0102030405060708ull);
  EXPECT_EQ(TBytes(out, out + 8), (TBytes{8, 7, 6, 5, 4, 3, 2, 1}));
  StoreLittleEndianFloat(out, 1.0f);
  EXPECT_EQ(TBytes(out, out + 4), (TBytes{0x00, 0x00, 0x80, 0x3F}));
}

TEST(LittleEndian, LoadsLowByteFirst) {
  const std::uint8_t in[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
  EXPECT_EQ(LoadLittleEndian16(in), 0x0201);
  EXPECT_EQ(LoadLittleEndian32(in), 0x04030201u);
  EXPECT_EQ(LoadLittleEndian64(in), 0x8807060504030201ull);
  const std::uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};
  EXPECT_EQ(LoadLittleEndianFloat(one), 1.0f);
}

TEST(LittleEndian, BoundedLoadsAnswerFalsePastTheEnd) {
  const std::uint8_t in[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::size_t size = sizeof in;
  struct TCase {
    std::size_t Offset;
    bool Fits16, Fits32, Fits64;
  };
  const TCase cases[] = {
      {0, true, true, true},
      {2, true, true, true},
      {3, true, true, false},
      {size - 3, true, false, false},
      {size - 2, true, false, false},
      {size - 1, false, false, false},
      {size, false, false, false},
      {size + 1, false, false, false},
      {~std::size_t(0), false, false, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Offset);
    std::uint16_t v16 = 0xAAAA;
    std::uint32_t v32 = 0xAAAAAAAA;
    std::uint64_t v64 = 0xAAAAAAAAAAAAAAAA;
    EXPECT_EQ(LoadLittleEndian16(in, size, c.Offset, v16), c.Fits16);
    EXPECT_EQ(LoadLittleEndian32(in, size, c.Offset, v32), c.Fits32);
    EXPECT_EQ(LoadLittleEndian64(in, size, c.Offset, v64), c.Fits64);
    // A refused load leaves the output alone; an accepted one reads the bytes at the offset.
    EXPECT_EQ(v16, c.Fits16 ? std::uint16_t(in[c.Offset] | in[c.Offset + 1] << 8) : 0xAAAA);
    if (c.Fits32) {
      EXPECT_EQ(v32, LoadLittleEndian32(in + c.Offset));
    } else {
      EXPECT_EQ(v32, 0xAAAAAAAAu);
    }
    if (!c.Fits64) {
      EXPECT_EQ(v64, 0xAAAAAAAAAAAAAAAAull);
    }
  }
}

} // namespace
} // namespace Qelvane
