#include "core/runtime/UnicodeConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

// One row of the Unicode standard's table of well-formed UTF-8 byte sequences: lead bytes
// [leadFirst, leadLast], the allowed range of the second byte, and the sequence length (the third
// and fourth bytes, when present, are always 80..BF).
struct TWellFormedRow {
  unsigned leadFirst;
  unsigned leadLast;
  unsigned secondFirst;
  unsigned secondLast;
  int length;
};

constexpr TWellFormedRow kWellFormed[] = {
    {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
    {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

const TWellFormedRow *RowOf(unsigned lead) {
  for (const TWellFormedRow &row : kWellFormed) {
    if (lead >= row.leadFirst && lead <= row.leadLast) {
      return &row;
    }
  }
  return nullptr;
}

// The code point of a well-formed sequence, from the bit layout of UTF-8.
std::uint32_t CodePointOf(const std::vector<unsigned> &bytes) {
  static constexpr unsigned kLeadPayloadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::uint32_t value = bytes[0] & kLeadPayloadMask[bytes.size()];
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    value = (value << 6) | (bytes[i] & 0x3F);
  }
  return value;
}

std::u16string Utf16Of(std::uint32_t codePoint) {
  if (codePoint < 0x10000) {
    return std::u16string(1, char16_t(codePoint));
  }
  codePoint -= 0x10000;
  return {char16_t(0xD800 + (codePoint >> 10)), char16_t(0xDC00 + (codePoint & 0x3FF))};
}

std::string Text(const std::vector<unsigned> &bytes) {
  std::string text;
  for (unsigned byte : bytes) {
    text.push_back(char(byte));
  }
  return text;
}

std::string Hex(const std::vector<unsigned> &bytes) {
  std::string text;
  char part[4];
  for (unsigned byte : bytes) {
    std::snprintf(part, sizeof part, "%02X ", byte);
    text += part;
  }
  return text;
}

// The sequence is refused as it stands and also when text follows it.
void ExpectRefused(const std::vector<unsigned> &bytes) {
  std::u16string out = u"untouched";
  EXPECT_FALSE(DecodeUtf8(Text(bytes).data(), bytes.size(), out)) << Hex(bytes);
  EXPECT_TRUE(out.empty()) << Hex(bytes);
  const std::string followed = Text(bytes) + "\n;";
  EXPECT_FALSE(DecodeUtf8(followed.data(), followed.size(), out)) << Hex(bytes) << "+ 0A 3B";
}

void ExpectDecoded(const std::vector<unsigned> &bytes) {
  std::u16string out;
  const std::string text = Text(bytes) + "\n";
  ASSERT_TRUE(DecodeUtf8(text.data(), text.size(), out)) << Hex(bytes);
  EXPECT_EQ(out, Utf16Of(CodePointOf(bytes)) + u"\n") << Hex(bytes);
}

TEST(Utf8Decoding, EveryLeadByteAcceptsExactlyItsWellFormedRanges) {
  for (unsigned lead = 0; lead <= 0xFF; ++lead) {
    const TWellFormedRow *row = RowOf(lead);
    if (row == nullptr) {
      // 80..C1 and F5..FF never start a sequence, whatever follows.
      ExpectRefused({lead});
      ExpectRefused({lead, 0x80});
      ExpectRefused({lead, 0x80, 0x80});
      ExpectRefused({lead, 0x80, 0x80, 0x80});
      continue;
    }
    if (row->length == 1) {
      ExpectDecoded({lead});
      continue;
    }
    // Both ends of the second byte's range, with the lowest and the highest later bytes.
    for (const unsigned second : {row->secondFirst, row->secondLast}) {
      for (const unsigned later : {0x80u, 0xBFu}) {
        std::vector<unsigned> bytes{lead, second};
        bytes.resize(std::size_t(row->length), later);
        ExpectDecoded(bytes);
      }
    }
    // Just outside the second byte's range, and bytes that are no continuation at all (an ASCII
    // line feed or ';' must never disappear into a character).
    for (const unsigned second :
         {row->secondFirst - 1, row->secondLast + 1, 0x0Au, 0x2Eu, 0x3Bu, 0x7Fu, 0xC0u, 0xFFu}) {
      std::vector<unsigned> bytes{lead, second};
      bytes.resize(std::size_t(row->length), 0x80);
      ExpectRefused(bytes);
    }
    // Every later byte must be 80..BF.
    for (int position = 2; position < row->length; ++position) {
      for (const unsigned bad : {0x0Au, 0x7Fu, 0xC0u, 0xFFu}) {
        std::vector<unsigned> bytes{lead, row->secondFirst};
        bytes.resize(std::size_t(row->length), 0x80);
        bytes[std::size_t(position)] = bad;
        ExpectRefused(bytes);
      }
    }
    // Cut short.
    std::vector<unsigned> truncated{lead, row->secondFirst};
    truncated.resize(std::size_t(row->length - 1), 0x80);
    ExpectRefused(truncated);
  }
}

TEST(Utf8Decoding, SequencesThatSwallowedSyntaxCharactersAreRefused) {
  // A lead byte followed by ASCII that happened to pass a one-sided range check.
  ExpectRefused({0xED, 0x0A, 0x80});
  ExpectRefused({0xF4, 0x2E, 0xA0, 0xA9});
  ExpectDecoded({0xED, 0x9F, 0xBF});       // U+D7FF, the last before the surrogates
  ExpectDecoded({0xF4, 0x8F, 0xBF, 0xBF}); // U+10FFFF, the last code point
}

} // namespace
} // namespace Qelvane
