#include "core/runtime/TextEncoding.h"
#include "core/runtime/tests/IniTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

using namespace TestSupport;

const std::string kParsingError = ".INI parsing error";

TEST(TextEncoding, DetectsMarksInIdentifierOrder) {
  struct TCase {
    std::string bytes;
    int id;
    std::uint32_t position;
  } cases[] = {
      {"", TextEncodingUtf8, 0},
      {"ab", TextEncodingUtf8, 0},
      {"\xEF\xBB\xBF[S]", TextEncodingUtf8, 3},
      {"\xEF\xBB", TextEncodingUtf8, 0},
      {"\xFE\xFF", TextEncodingUtf16BE, 2},
      {"\xFF\xFE"
       "a",
       TextEncodingUtf16LE, 2},
      {std::string("\xFF\xFE\x00\x00", 4), TextEncodingUtf16LE, 2},
      {std::string("\x00\x00\xFE\xFF", 4), TextEncodingUtf32BE, 4},
      {std::string("\x00\x00\xFE", 3), TextEncodingUtf8, 0},
  };
  for (const TCase &c : cases) {
    refptr<TMemoryStream> stream = StreamOfText(c.bytes);
    stream->SetPosition(1);
    EXPECT_EQ(DetectTextEncoding(*stream), c.id) << c.bytes;
    EXPECT_EQ(stream->GetPosition(), c.position) << c.bytes;
  }
}

TEST(TextEncoding, NamesAndMarks) {
  EXPECT_STREQ(TextEncodingName(TextEncodingUtf16BE), "utf-be-16");
  EXPECT_TRUE(std::u16string(TextEncodingNameWide(TextEncodingUtf32LE)) == u"utf-le-32");
  EXPECT_STREQ(TextEncodingName(7), "utf-8");
  EXPECT_STREQ(TextEncodingName(-1), "utf-8");
  std::uint32_t length = 0;
  const std::uint8_t *bom = TextEncodingBom(TextEncodingUtf32BE, length);
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(bom), 4),
            std::string("\x00\x00\xFE\xFF", 4));
  TextEncodingBom(TextEncodingUtf8, length);
  EXPECT_EQ(length, 3u);
}

TEST_F(IniTest, StreamLevelErrorsHaveNoLine) {
  EXPECT_EQ(ParseOutcome(""), "Empty .INI file@-1");
  EXPECT_EQ(ParseOutcome("\xFF\xFE[\0S\0]\0"), kParsingError + "@-1");
  EXPECT_EQ(ParseOutcome("\xFE\xFF\0[\0S\0]"), kParsingError + "@-1");
  EXPECT_EQ(ParseOutcome(std::string("\xFF\xFE\0\0[\0\0\0", 8)), kParsingError + "@-1");
  // Text that is not UTF-8 is an error, not an empty document.
  EXPECT_EQ(ParseOutcome("[S]\nk = caf\xE9\n"), kParsingError + "@-1");
  EXPECT_EQ(ParseOutcome("[S]\nk = \xC0\xAF\n"), kParsingError + "@-1");
}

TEST_F(IniTest, KeyLinesInTheirAcceptedShapes) {
  struct TCase {
    std::string text;
    std::u16string value;
  } cases[] = {
      {"[S]\nk=v\n", u"v"},
      {"[S]\r\n\tk = v\r\n", u"v"},
      {"\xEF\xBB\xBF[S]\nk =v", u"v"}, // mark skipped, last line without a line end
      {"  [ S ]\n  k\t=  two words  \n", u"two words"},
      {"[S]\nk =   \n", u""},
      {"[S]\nk = \"a;b\"\n", u"\"a;b\""}, // a quoted ';' is kept, quotes included
      {"[S]\nk = a;b\n", u"a"},
      {"[S]\nk = v ; comment = [x]\n", u"v"},
      {"[S]\nk = \"v\"\n", u"\"v\""},
      {"[S]\nk = \"v\"; after\n", u"\"v\""},
      {"[S]\nk = \"a=b[c]\"\n", u"\"a=b[c]\""},
      {"[S]\nk = x\"y\"\n", u"x\"y\""},
      {"[S]\nk = C:\\Games\\\n", u"C:\\Games\\"},
      {"[S]\nk = a\rb\n", u"a\rb"},
      {std::string("[S]\nk = v\0x = w", 15), u"v"}, // a NUL ends a line
      {"; comment\n\n   \n[S]\n;k = 1\nk = 2\n", u"2"},
      {"[S]\nk = [a\\u003Bb\\u005D \\\\n\\n\\0]\n", u"a;b] \\n\n" + std::u16string(1, u'\0')},
      {"[S]\nk = [ x ]  ; note\n", u" x "},
      {"[S]\nk = []\n", u""},
  };
  for (const TCase &c : cases) {
    EXPECT_TRUE(ValueOf(c.text) == c.value) << c.text;
  }
}

TEST_F(IniTest, SyntaxErrorsGiveTheirTextAndLine) {
  struct TCase {
    std::string text;
    std::string outcome;
  } cases[] = {
      {"[S]\nk =\n", kParsingError + "@1"},
      {"[S]\nk =\"v\"\n", kParsingError + "@1"}, // a quote right after '='
      {"[S]\nk = \"a\" b\n", kParsingError + "@1"},
      {"[S]\nk = \"a\" ; blank before the comment\n", kParsingError + "@1"},
      {"[S]\nk = \"a\n", "Mismatched quotes@1"},
      {"[S]\nk = \"a;b\n", "Mismatched quotes@1"},
      {"[S]\nk = a=b\n", kParsingError + "@1"},
      {"[S]\nk = a]\n", kParsingError + "@1"},
      {"[S]\nk = a[b]\n", kParsingError + "@1"},
      {"[S]\nk =[a]\n", kParsingError + "@1"},
      {"[S]\nk = [a] b\n", kParsingError + "@1"},
      {"[S]\nk = [a\\q]\n", kParsingError + "@1"},
      {"[S]\nk = [a;b]\n", kParsingError + "@1"},
      {"[S]\nk = [a\\u00G1]\n", kParsingError + "@1"},
      {"[S]\nk = [a\\]\n", kParsingError + "@1"},
      {"[S]\nk = [a\\u12]\n", kParsingError + "@1"},
      {"[S]\nk = [a\n", kParsingError + "@1"},
      {"k = v\n", kParsingError + "@0"},
      {"\n\n[S]\n= v\n", kParsingError + "@3"},
      {"[S]\nk v\n", kParsingError + "@1"},
      {"[S]\n\"k\" = v\n", kParsingError + "@1"},
      {"[]\n", kParsingError + "@0"},
      {"[S\n", kParsingError + "@0"},
      {"[a b]\nk = v\n", "Invalid section name@0"},
      {"[S]\r\n\r\nk-1 = v\r\n", "Invalid key name@2"},
      {"[S]\nk = 1\n[T]\nk = 2\n[S]\nk = 3\n",
       ".INI parsing error duplicate key k in sectionS\n@5"},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(ParseOutcome(c.text), c.outcome) << c.text;
  }
}

TEST_F(IniTest, SectionsMergeAndExistOnlyWithKeys) {
  TIniDocument document;
  ASSERT_EQ(ParseOutcome("[S]\na = 1\n[Empty]\n[T]\nb = 2\n[ S ]\nc = 3\n", &document), "ok");
  const TIniDocument::TSectionMap &sections = document.GetSections();
  EXPECT_EQ(sections.size(), 2u);
  EXPECT_FALSE(sections.Contains(u"Empty"));
  EXPECT_EQ(sections.Find(u"S")->second.size(), 2u);
  EXPECT_TRUE(document.GetString(u"S", u"c", u"") == u"3");
  EXPECT_TRUE(document.GetString(u"T", u"b", u"") == u"2");
  // Names are compared as written.
  EXPECT_TRUE(document.GetString(u"s", u"a", u"none") == u"none");
}

TEST_F(IniTest, FailedParseKeepsThePreviousContent) {
  TIniDocument document;
  ASSERT_EQ(ParseOutcome("[S]\nk = old\n", &document), "ok");
  EXPECT_EQ(ParseOutcome("[S]\nk = new\nk = again\n", &document),
            ".INI parsing error duplicate key k in sectionS\n@2");
  EXPECT_TRUE(document.GetString(u"S", u"k", u"") == u"old");
  ASSERT_EQ(ParseOutcome("[T]\nj = new\n", &document), "ok");
  EXPECT_TRUE(document.GetString(u"S", u"k", u"gone") == u"gone");
}

TEST_F(IniTest, TypedGetters) {
  TIniDocument document;
  ASSERT_EQ(ParseOutcome("[S]\nt = TRUE\nf = False\nq = \"true\"\ny = yes\n"
                         "x = 1.5\nsuffix = 2.5cm\nneg = -3e2\nword = abc\nempty = \n",
                         &document),
            "ok");
  EXPECT_TRUE(document.GetBool(u"S", u"t", false));
  EXPECT_FALSE(document.GetBool(u"S", u"f", true));
  EXPECT_TRUE(document.GetBool(u"S", u"missing", true));
  EXPECT_FALSE(document.GetBool(u"Nowhere", u"t", false));
  EXPECT_THROW(document.GetBool(u"S", u"q", false), EIniWrongTypeValue);
  EXPECT_THROW(document.GetBool(u"S", u"y", false), EIniWrongTypeValue);

  EXPECT_EQ(document.GetFloat(u"S", u"x", 0.0f), 1.5f);
  EXPECT_EQ(document.GetFloat(u"S", u"suffix", 0.0f), 2.5f);
  EXPECT_EQ(document.GetFloat(u"S", u"neg", 0.0f), -300.0f);
  EXPECT_EQ(document.GetFloat(u"S", u"missing", 7.0f), 7.0f);
  EXPECT_THROW(document.GetFloat(u"S", u"word", 0.0f), EIniWrongTypeValue);
  EXPECT_THROW(document.GetFloat(u"S", u"empty", 0.0f), EIniWrongTypeValue);
  try {
    document.GetBool(u"S", u"y", false);
  } catch (const EIniWrongTypeValue &error) {
    EXPECT_STREQ(error.what(), "");
  }

  EXPECT_TRUE(document.GetString(u"S", u"missing", u"default") == u"default");
  TQelString<char16_t> value(u"untouched");
  EXPECT_FALSE(document.Find(u"S", u"missing", value));
  EXPECT_TRUE(value == u"untouched");
}

TEST_F(IniTest, LargeFilesReadThroughTheScratchAllocator) {
  std::string text = "[S]\n";
  for (int i = 0; i < 2000; ++i) {
    text += "key" + std::to_string(i) + " = value number " + std::to_string(i) + "\n";
  }
  ASSERT_GT(text.size(), 16416u);
  TIniDocument document;
  ASSERT_EQ(ParseOutcome(text, &document), "ok");
  EXPECT_EQ(document.GetSections().Find(u"S")->second.size(), 2000u);
  EXPECT_TRUE(document.GetString(u"S", u"key1999", u"") == u"value number 1999");
}

TEST_F(IniTest, TextsAroundEveryBufferLimitParseWhole) {
  // Text lengths (after any byte-order mark) around the limits of where the text and its
  // terminating NUL are read: the 16400 bytes read on the stack, then blocks of the scratch
  // allocator (a 32-byte block header and 16-byte rounding) filling its 262000-byte first chunk
  // and its 513008-byte spare chunk.
  const std::uint32_t lengths[] = {16399, 16400, 16401, 261979, 261980, 512987, 512988};
  for (const bool mark : {false, true}) {
    for (const std::uint32_t length : lengths) {
      const std::string lines = "[S]\nk=";
      const std::size_t valueLength = length - lines.size() - 2;
      std::string text =
          (mark ? "\xEF\xBB\xBF" : "") + lines + std::string(valueLength, 'v') + "w\n";
      ASSERT_EQ(text.size(), length + (mark ? 3u : 0u));
      const std::u16string value = ValueOf(text);
      EXPECT_EQ(value.size(), valueLength + 1) << length << (mark ? " with mark" : "");
      EXPECT_EQ(value.back(), u'w') << length << (mark ? " with mark" : "");
    }
  }
}

} // namespace
} // namespace Qelvane
