#include "core/runtime/MD5Digest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Qelvane {
namespace {

std::string Hex(const MD5Digest &d) {
  char text[MD5Digest::kTextLength];
  d.ToText(text);
  return std::string(text, MD5Digest::kTextLength);
}

TEST(MD5, Rfc1321TestSuite) {
  struct Case {
    const char *input;
    const char *digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Hex(ComputeMD5(c.input, std::strlen(c.input))), c.digest) << c.input;
  }
}

// Feeding in odd pieces (and from unaligned addresses) must give the one-shot digest, across the
// 56-byte padding boundary too.
TEST(MD5, IncrementalUpdatesMatchOneShot) {
  std::string data;
  for (int i = 0; i < 300; ++i) {
    data += static_cast<char>(i * 7 + 3);
  }
  for (std::size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 300u}) {
    const MD5Digest expected = ComputeMD5(data.data(), length);
    for (std::size_t piece : {1u, 3u, 17u, 64u}) {
      MD5Context context;
      MD5Init(context);
      for (std::size_t at = 0; at < length; at += piece) {
        MD5Update(context, data.data() + at,
                  static_cast<std::ptrdiff_t>(std::min(piece, length - at)));
      }
      MD5Update(context, data.data(), 0);
      MD5Update(context, data.data(), -5);
      MD5Digest digest;
      MD5Final(context, digest);
      EXPECT_EQ(digest, expected) << length << " in pieces of " << piece;
    }
  }
}

TEST(MD5, WideTextHashesTwoBytesPerUnitLowFirst) {
  const char bytes[] = {'a', 0, 'b', 0, 'c', 0};
  EXPECT_EQ(ComputeMD5OfText(std::u16string(u"abc")), ComputeMD5(bytes, sizeof bytes));
  EXPECT_EQ(ComputeMD5OfText(std::string("abc")), ComputeMD5("abc", 3));
}

TEST(MD5Digest, TextRoundTripAndNullDigest) {
  const MD5Digest digest = ComputeMD5("abc", 3);
  EXPECT_EQ(MD5Digest::FromText("900150983cd24fb0d6963f7d28e17f72"), digest);
  EXPECT_EQ(MD5Digest::FromText("900150983CD24FB0D6963F7D28E17F72"), digest);
  // Only the first 32 digits count (a longer name may carry the digest at its start).
  EXPECT_EQ(MD5Digest::FromText("900150983cd24fb0d6963f7d28e17f72.bin"), digest);

  char buffer[40];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_FALSE(MD5Digest{}.TryToText(buffer));
  EXPECT_EQ(buffer[0], '#');
  EXPECT_TRUE(digest.TryToText(buffer));
  EXPECT_EQ(std::string(buffer, 32), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(buffer[32], '#') << "no terminator is written";
}

// A short or non-hexadecimal text must give the null digest and never read past the text.
TEST(MD5Digest, FromTextRefusesShortOrNonHexText) {
  EXPECT_TRUE(MD5Digest::FromText(static_cast<const char *>(nullptr)).IsNull());
  EXPECT_TRUE(MD5Digest::FromText("").IsNull());
  EXPECT_TRUE(MD5Digest::FromText("900150983cd24fb0d6963f7d28e17f7").IsNull());
  EXPECT_TRUE(MD5Digest::FromText("900150983cd24fb0d6963f7d28e17fzz").IsNull());
  // Exactly 31 readable bytes: a heap copy so AddressSanitizer catches any over-read.
  const std::string digits = "900150983cd24fb0d6963f7d28e17f72";
  auto *exact = new char[31];
  std::memcpy(exact, digits.data(), 31);
  EXPECT_TRUE(MD5Digest::FromText(exact, 31).IsNull());
  delete[] exact;
  EXPECT_EQ(MD5Digest::FromText(digits.data(), 32), ComputeMD5("abc", 3));
}

TEST(MD5Digest, OrderIsByUnsignedWordsInMemoryOrder) {
  MD5Digest a, b;
  a.Bytes[3] = 0x80; // word 0 = 0x80000000
  b.Bytes[4] = 0x01; // word 0 = 0, word 1 = 1
  EXPECT_TRUE(b < a);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(a < a);
  b.Bytes[3] = 0x80;
  EXPECT_TRUE(a < b);
}

} // namespace
} // namespace Qelvane
