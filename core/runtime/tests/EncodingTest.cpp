#include "core/runtime/Base64.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/GUID.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane {
namespace {

std::string Encode(const std::string &bytes, bool url = false) {
  const TQelString<char> text = url ? Base64EncodeUrl(bytes.data(), bytes.data() + bytes.size())
                                    : Base64Encode(bytes.data(), bytes.data() + bytes.size());
  return text.ToStdString();
}

// Decodes; "FAIL" when the decoder refuses.
std::string Decode(const std::string &text, bool url = false) {
  TQelString<char> out("not touched");
  const bool ok = url ? Base64DecodeUrl(text.data(), text.data() + text.size(), out)
                      : Base64Decode(text.data(), text.data() + text.size(), out);
  return ok ? out.ToStdString() : "FAIL";
}

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(Encode("A"), "QQ==");
  EXPECT_EQ(Encode("AB"), "QUI=");
  EXPECT_EQ(Encode("ABC"), "QUJD");
  EXPECT_EQ(Encode(""), "");
  EXPECT_TRUE(Base64Encode(nullptr, nullptr).empty());
  EXPECT_EQ(Encode("\xFB\xFF\xBF"), "+/+/");
  EXPECT_EQ(Encode("\xFB\xFF\xBF", true), "-_-_");
  EXPECT_EQ(Encode("\xFB\xFF", true), "-_8=");
}

TEST(Base64, DecodesStrictly) {
  struct Case {
    const char *text;
    std::string bytes; // "FAIL" for a refused text
  } cases[] = {
      {"QQ==", "A"},    {"QUI=", "AB"},    {" Q Q\n=\t= ", "A"}, {"QUJDRA==", "ABCD"},
      {"", ""},         {"Q", ""},         {"Q!=", ""}, // under one group: nothing read, success
      {"QQ=A", "FAIL"}, {"QQQQQ", "FAIL"}, {"Q===", "FAIL"},     {"QQ==QQ==", "FAIL"},
      {"QQ!=", "FAIL"}, {"QQQ", ""},       {" QQ=", "FAIL"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Decode(c.text), c.bytes) << '"' << c.text << '"';
  }
  EXPECT_EQ(Decode("-_-_", true), "\xFB\xFF\xBF");
  EXPECT_EQ(Decode("+/+/", true), "FAIL");
  EXPECT_EQ(Decode("-_-_"), "FAIL");
}

TEST(Base64, RoundTripsEveryByte) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) {
    bytes += static_cast<char>(i);
  }
  for (std::size_t n = 0; n < 8; ++n) {
    const std::string part = bytes.substr(0, 250 + n);
    EXPECT_EQ(Decode(Encode(part)), part);
    EXPECT_EQ(Decode(Encode(part, true), true), part);
    EXPECT_EQ(Encode(part).size(), (part.size() * 8 + 23) / 24 * 4);
  }
}

TEST(GUID, TextWordsAndErrors) {
  const TGUID g = TGUID::FromText(TQelString<char>("1:2:3:4"));
  EXPECT_EQ(g, TGUID(1, 2, 3, 4));
  EXPECT_EQ(TGUID::FromText(TQelString<char>("ffffffff:a:B:0")), TGUID(0xFFFFFFFFu, 10, 11, 0));
  EXPECT_TRUE(TGUID::FromText(TQelString<char>()).IsEmpty());
  try {
    TGUID::FromText(TQelString<char>("1:2:3"));
    FAIL() << "three fields must throw";
  } catch (const EException &e) {
    EXPECT_STREQ(e.what(), "Wrong GUID Format");
  }
  EXPECT_THROW(TGUID::FromText(TQelString<char>(std::string(36, '1').c_str())), EException);
  EXPECT_NO_THROW(TGUID::FromText(TQelString<char>("ffffffff:ffffffff:ffffffff:ffffffff")));
}

TEST(GUID, ValueOperations) {
  TGUID g(1, 2, 4, 8);
  EXPECT_EQ(g.Hash(), 15u);
  EXPECT_TRUE(TGUID(1, 0, 0, 0) < TGUID(2, 0, 0, 0));
  EXPECT_TRUE(TGUID(1, 5, 0, 0) < TGUID(0x80000000u, 0, 0, 0)) << "words compare unsigned";
  EXPECT_FALSE(g < g);
  TFastHashMap<TGUID, int> byId;
  byId.FindOrInsert(g).Item->second = 7;
  EXPECT_EQ(byId.Find(TGUID(1, 2, 4, 8))->second, 7);
  EXPECT_EQ(byId.Find(TGUID(8, 4, 2, 1)), nullptr) << "same XOR, different identifier";
  g.Clear();
  EXPECT_TRUE(g.IsEmpty());
  EXPECT_EQ(g, TGUID());
}

TEST(GUID, CreateMakesDistinctVersion4Identifiers) {
  TGUID a, b;
  a.Create();
  b.Create();
  EXPECT_FALSE(a.IsEmpty());
  EXPECT_NE(a, b);
  EXPECT_EQ(a.GetWord(1) >> 28, 4u) << "version 4";
  EXPECT_EQ(a.GetWord(2) & 0xC0u, 0x80u) << "RFC 4122 variant";
}

TEST(MD5Digest, ProgramStringForms) {
  EXPECT_EQ(ComputeMD5OfText(TQelString<char>("abc")), ComputeMD5("abc", 3));
  EXPECT_EQ(ComputeMD5OfText(TQelString<char>()), ComputeMD5("", 0));
  EXPECT_EQ(ComputeMD5OfText(TQelString<char16_t>(u"abc")),
            ComputeMD5OfText(std::u16string(u"abc")));
  EXPECT_EQ(MD5Digest::FromText(TQelString<char>("900150983cd24fb0d6963f7d28e17f72")),
            ComputeMD5("abc", 3));
  EXPECT_TRUE(MD5Digest::FromText(TQelString<char>("900150983cd2")).IsNull());
}

} // namespace
} // namespace Qelvane
