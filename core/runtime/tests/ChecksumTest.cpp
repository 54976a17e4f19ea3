#include "core/runtime/Crc.h"
#include "core/runtime/StringHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Qelvane {
namespace {

const char kCheck[] = "123456789";
constexpr std::size_t kCheckLength = 9;

TEST(Crc, PublishedCheckValues) {
  EXPECT_EQ(Crc64(kCheck, kCheckLength), 0x62EC59E3F1A4F00Aull);
  EXPECT_EQ(Crc32(kCheck, kCheckLength), 0xCBF43926u);
  EXPECT_EQ(Crc16(kCheck, kCheckLength), 0xBB3Du);
}

TEST(Crc, NullPointersAndEmptyInput) {
  EXPECT_EQ(Crc32(nullptr, 5), 0u);
  EXPECT_EQ(Crc16(nullptr, 5), 0u);
  EXPECT_EQ(Crc32Continue(0x1234u, nullptr, 5), 0x1234u);
  EXPECT_EQ(Crc16Continue(0x1234u, nullptr, 5), 0x1234u);
  EXPECT_EQ(Crc64(kCheck, 0), 0u);
  EXPECT_EQ(Crc32(kCheck, 0), 0u);
}

TEST(Crc, Crc64UpdateChainsWithoutInversion) {
  std::uint64_t reg = ~std::uint64_t{0};
  reg = Crc64Update(kCheck, 4, reg);
  reg = Crc64Update(kCheck + 4, 5, reg);
  EXPECT_EQ(~reg, 0x62EC59E3F1A4F00Aull);
}

// The continue forms start from the bit reversal of the value given, which is not a plain
// continuation: stored chained checks depend on this exact rule.
TEST(Crc, ContinueStartsFromBitReversedValue) {
  // A zero start reversed is still zero: the same as CRC-16 from scratch.
  EXPECT_EQ(Crc16Continue(0, kCheck, kCheckLength), 0xBB3Du);
  // All ones reversed is all ones: the same as a fresh CRC-32.
  EXPECT_EQ(Crc32Continue(0xFFFFFFFFu, kCheck, kCheckLength), 0xCBF43926u);

  const std::uint16_t first = Crc16(kCheck, 4);
  EXPECT_NE(Crc16Continue(first, kCheck + 4, 5), Crc16(kCheck, kCheckLength));
  // Register from the reversed value 0x0001 -> 0x8000, checked against a bitwise model.
  auto bitwise16 = [](std::uint16_t reg, const char *p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      reg ^= static_cast<unsigned char>(p[i]);
      for (int b = 0; b < 8; ++b) {
        reg = (reg & 1) ? static_cast<std::uint16_t>((reg >> 1) ^ 0xA001) : reg >> 1;
      }
    }
    return reg;
  };
  EXPECT_EQ(Crc16Continue(0x0001u, kCheck, kCheckLength), bitwise16(0x8000u, kCheck, 9));
  auto bitwise32 = [](std::uint32_t reg, const char *p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      reg ^= static_cast<unsigned char>(p[i]);
      for (int b = 0; b < 8; ++b) {
        reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
      }
    }
    return ~reg;
  };
  EXPECT_EQ(Crc32Continue(0x00000001u, kCheck, kCheckLength), bitwise32(0x80000000u, kCheck, 9));
}

TEST(StringHash, Djb2Values) {
  const std::string abc = "abc";
  EXPECT_EQ(HashDjb2(abc.data(), abc.data()), 5381u);
  EXPECT_EQ(HashDjb2(abc.data(), abc.data() + 3), 193485963u);
  const char upper[] = "ABC";
  EXPECT_EQ(HashDjb2NoCase(upper, upper + 3), 193485963u);
  EXPECT_EQ(HashDjb2Masked(""), 0u);
  EXPECT_EQ(HashDjb2NoCaseMasked(std::string()), 0u);
  EXPECT_EQ(HashDjb2Masked(abc), 193485963u);
  EXPECT_EQ(HashDjb2NoCaseMasked("ABC"), 193485963u);
  EXPECT_EQ(HashDjb2Masked("ABC"), 193450027u);
}

TEST(StringHash, Djb2NoCaseAddsHighBytesAsNegative) {
  const char text[] = "\xE9";
  // 5381 * 33 + (-23), wrapped to 32 bits; the case-sensitive form adds 233.
  EXPECT_EQ(HashDjb2NoCase(text, text + 1), 5381u * 33u - 23u);
  EXPECT_EQ(HashDjb2(text, text + 1), 5381u * 33u + 233u);
  // The mask keeps the value non-negative as a signed integer.
  const std::string longText(64, '\xFF');
  EXPECT_EQ(HashDjb2Masked(longText) & 0x80000000u, 0u);
}

TEST(StringHash, WideHashes) {
  EXPECT_EQ(HashWide(u"abc"), 0x439C2F4Bu);
  EXPECT_EQ(HashWideNoCase(u"ABC"), 0x439C2F4Bu);
  EXPECT_EQ(HashWide(u""), 0u);
  EXPECT_EQ(HashWideNoCase(u""), 0u);
  // Units outside 'A'..'Z' are not folded.
  EXPECT_NE(HashWideNoCase(u"\u00C9"), HashWideNoCase(u"\u00E9"));
  // djb2 over the UTF-16 bytes, low byte first: 'a' 0 'b' 0 'c' 0.
  const char bytes[] = {'a', 0, 'b', 0, 'c', 0};
  EXPECT_EQ(HashDjb2OfWideText(u"abc"), HashDjb2(bytes, bytes + 6) & 0x7FFFFFFFu);
  EXPECT_EQ(HashDjb2OfWideText(u""), 0u);
}

} // namespace
} // namespace Qelvane
