#include "core/runtime/QelString.h"
#include "core/runtime/QelStringHelpers.h"
#include "core/runtime/QelStringSlice.h"
#include "core/runtime/UnicodeConversion.h"

#include "core/memory/ThreadLocalHeap.h"
#include "core/platform/Process.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

using NString = TQelString<char>;
using WString = TQelString<char16_t>;

std::string Bytes(const NString &s) {
  return s.ToStdString();
}

TEST(QelStringHash, KnownValuesAndCachedWord) {
  const NString abc("abc");
  EXPECT_EQ(abc.GetHash(), 193485963u);
  EXPECT_EQ(abc.GetBlock()->Hash.load(), 0x8B885C8Bu);
  EXPECT_EQ(abc.GetHash(), 193485963u);
  EXPECT_EQ(NString("ABC").GetHash(), 193450027u);
  EXPECT_EQ(NString().GetHash(), 0u);
  EXPECT_EQ(NString().GetHashIgnoringCase(), 0u);
  // Bytes above 0x7F enter the case-insensitive hash as negative values.
  EXPECT_EQ(NString("\xC3\xA9").GetHashIgnoringCase(), 5857809u);
  EXPECT_EQ(NString("\xC3\xA9").GetHash(), 5866513u);
  EXPECT_EQ(WString(u"abc").GetHash(), 1784230827u);
  EXPECT_EQ(WString(u"ABC").GetHashIgnoringCase(), 1134309195u);
}

TEST(QelStringHash, CaseInsensitiveEqualityAndHashes) {
  const NString upper("ABC"), lower("abc");
  EXPECT_FALSE(upper == lower);
  EXPECT_TRUE(upper.IsSameText(lower));
  EXPECT_EQ(upper.GetHashIgnoringCase(), lower.GetHashIgnoringCase());
  EXPECT_TRUE(upper.IsSameText("aBc"));
  EXPECT_FALSE(upper.IsSameText("abcd"));
  const WString wideUpper(u"ABC"), wideLower(u"abc");
  EXPECT_TRUE(wideUpper.IsSameText(wideLower));
  EXPECT_EQ(wideUpper.GetHashIgnoringCase(), wideLower.GetHashIgnoringCase());
}

TEST(QelString, EmptyInputsGiveNull) {
  const char *nullText = nullptr;
  const std::vector<NString> empties = {NString(""),
                                        NString(nullText),
                                        NString("abc", std::size_t{0}),
                                        NString("abc", "abc" + 0),
                                        NString(std::string()),
                                        NString('\0')};
  for (const NString &s : empties) {
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.GetBlock(), nullptr);
    EXPECT_EQ(s.length(), 0u);
    EXPECT_STREQ(s.c_str(), "");
  }
  NString s("x");
  s = "";
  EXPECT_TRUE(s.empty());
  s.Resize(0);
  EXPECT_TRUE(s.empty());
  EXPECT_TRUE(NString("abc").SubString(1, 0).empty());
}

TEST(QelString, CopyOnWrite) {
  NString a("shared text");
  NString b(a);
  EXPECT_EQ(a.GetBlock(), b.GetBlock());
  EXPECT_EQ(a.GetShareCount(), 2);
  b += "!";
  EXPECT_NE(a.GetBlock(), b.GetBlock());
  EXPECT_EQ(a.GetShareCount(), 1);
  EXPECT_EQ(b.GetShareCount(), 1);
  EXPECT_EQ(Bytes(a), "shared text");
  EXPECT_EQ(Bytes(b), "shared text!");

  // Resizing a shared string changes only the resized copy.
  NString c(a);
  c.Resize(3);
  EXPECT_EQ(Bytes(c), "sha");
  EXPECT_EQ(Bytes(a), "shared text");
  c.Resize(5);
  EXPECT_EQ(c.ToStdString(), std::string("sha\0\0", 5));

  // A block that is not shared is changed in place.
  const auto *block = b.GetBlock();
  b += "?";
  EXPECT_EQ(b.GetBlock(), block);
}

TEST(QelString, EqualityUsesHashesOnlyToReject) {
  NString a("same"), b("same");
  EXPECT_TRUE(a == b);
  a.GetHash();
  EXPECT_TRUE(a == b);
  b.GetHash();
  EXPECT_TRUE(a == b);
  *b.GetWritablePointer(0) = 'S';
  EXPECT_FALSE(a == b);
  EXPECT_EQ(b.GetBlock()->Hash.load(), 0u);
  *b.GetWritablePointer(0) = 's';
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(NString() == "");
  EXPECT_TRUE(NString() == static_cast<const char *>(nullptr));
  EXPECT_FALSE(NString("a") == "");
  EXPECT_TRUE(NString("ab") == "ab");
  EXPECT_FALSE(NString("ab") == "abc");
}

TEST(QelString, Ordering) {
  const NString null, a("a"), b("b");
  EXPECT_TRUE(null < a);
  EXPECT_FALSE(a < null);
  EXPECT_FALSE(a < a);
  EXPECT_FALSE(null < null);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= a);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(b >= b);
  EXPECT_TRUE(NString("\x7F") < NString("\x80")); // bytes compare unsigned
}

TEST(QelString, AppendAndConcatenateShareWhereTheyCan) {
  NString s;
  s += "";
  EXPECT_TRUE(s.empty());
  s += "x";
  EXPECT_EQ(Bytes(s), "x");
  EXPECT_EQ(s.GetShareCount(), 1);
  s += s;
  EXPECT_EQ(Bytes(s), "xx");
  s.Append(s.c_str(), s.c_str() + 2);
  EXPECT_EQ(Bytes(s), "xxxx");
  s += 'y';
  EXPECT_EQ(Bytes(s), "xxxxy");

  const NString left("left"), null;
  NString shared;
  shared += left;
  EXPECT_EQ(shared.GetBlock(), left.GetBlock());
  EXPECT_EQ((null + left).GetBlock(), left.GetBlock());
  EXPECT_EQ((left + null).GetBlock(), left.GetBlock());
  EXPECT_EQ(("" + left).GetBlock(), left.GetBlock());
  EXPECT_EQ((left + "").GetBlock(), left.GetBlock());
  EXPECT_EQ((std::string() + left).GetBlock(), left.GetBlock());
  EXPECT_EQ(Bytes(left + NString("+")), "left+");
  EXPECT_EQ(Bytes("pre-" + left), "pre-left");
  EXPECT_EQ(Bytes(left + '!'), "left!");
  EXPECT_EQ(Bytes(null + 'c'), "c");
  EXPECT_TRUE((null + "").empty());
  EXPECT_EQ(Bytes(left), "left");
  EXPECT_EQ(left.GetShareCount(), 2); // left and shared
}

TEST(QelString, SearchAndPrefixes) {
  const NString s("Hello World");
  EXPECT_EQ(s.Find("World"), 6);
  EXPECT_EQ(s.Find('o'), 4);
  EXPECT_EQ(s.Find('o', 5), 7);
  EXPECT_EQ(s.Find(NString("xyz")), -1);
  EXPECT_EQ(s.FindIgnoringCase("WORLD"), 6);
  EXPECT_EQ(s.FindIgnoringCase(""), -1);
  EXPECT_EQ(s.FindIgnoringCase("world!"), -1);
  EXPECT_EQ(s.FindIgnoringCase("o", 8), -1);
  EXPECT_EQ(s.ReverseFind('o'), 7);
  EXPECT_EQ(s.ReverseFind('o', 6), 4);
  EXPECT_EQ(s.ReverseFind('z'), -1);
  EXPECT_TRUE(s.StartsWith("Hello"));
  EXPECT_FALSE(s.StartsWith("hello"));
  EXPECT_TRUE(s.StartsWithIgnoringCase("hello"));
  EXPECT_TRUE(s.StartsWith(NString("Hello World")));
  EXPECT_FALSE(s.StartsWith(NString("Hello World!")));
  EXPECT_TRUE(s.StartsWithIgnoringCase(NString("HELLO")));
  EXPECT_TRUE(s.EndsWith("World"));
  EXPECT_TRUE(s.EndsWithIgnoringCase("WORLD"));
  EXPECT_FALSE(s.EndsWith("Hello World!"));
}

TEST(QelString, SubStrings) {
  const NString s("abcdef");
  EXPECT_EQ(s.SubString(0).GetBlock(), s.GetBlock());
  EXPECT_EQ(s.SubString(0, 100).GetBlock(), s.GetBlock());
  EXPECT_EQ(Bytes(s.SubString(2, 3)), "cde");
  EXPECT_EQ(Bytes(s.Left(2)), "ab");
  EXPECT_EQ(Bytes(s.Right(2)), "ef");
  EXPECT_EQ(Bytes(s.WithoutLeft(4)), "ef");
  EXPECT_EQ(Bytes(s.WithoutRight(4)), "ab");
  EXPECT_TRUE(s.WithoutRight(6).empty());
  EXPECT_TRUE(s.SubString(6).empty());
  EXPECT_TRUE(NString().SubString(0).empty());
}

TEST(QelString, CaseConversionCopiesOnlyWhenSomethingChanges) {
  NString lower("already lower 1");
  NString copy(lower);
  lower.MakeLower();
  EXPECT_EQ(lower.GetBlock(), copy.GetBlock());
  NString mixed("MiXed \xC3\x89");
  NString mixedCopy(mixed);
  mixed.MakeLower();
  EXPECT_EQ(Bytes(mixed), "mixed \xC3\x89"); // only ASCII letters change
  EXPECT_EQ(Bytes(mixedCopy), "MiXed \xC3\x89");
  EXPECT_EQ(Bytes(mixedCopy.ToUpper()), "MIXED \xC3\x89");
  NString path("a/b/c");
  path.ReplaceCharacter('/', '\\');
  EXPECT_EQ(Bytes(path), "a\\b\\c");
  WString wide(u"one two one");
  wide.Replace(WString(u"one"), WString(u"oneone"));
  EXPECT_EQ(wide.ToStdString(), u"oneone two oneone");
  wide.Replace(WString(u"oneone two oneone"), WString());
  EXPECT_TRUE(wide.empty());
  EXPECT_EQ(ToLowerCopy(u"AbC\u00C9"), u"abc\u00C9");
}

struct TConversionCase {
  std::u16string wide;
  std::string narrow;
};

TEST(QelStringConversion, WideToNarrow) {
  const TConversionCase cases[] = {
      {u"\u00C3\u00A9", "\xC3\xA9"}, // UTF-8 bytes carried in wide text pass through
      {u"\u00E9", "\xC3\xA9"},
      {u"\xD800", ""},                     // lone high surrogate
      {u"\xDC00x", ""},                    // lone low surrogate
      {u"a\xD83D", ""},                    // high surrogate at the end
      {u"\U0001F600", "\xF0\x9F\x98\x80"}, // surrogate pair
      {u"plain", "plain"},
      {u"\u20AC", "\xE2\x82\xAC"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Bytes(WideStringToString(WString(c.wide))), c.narrow);
  }
}

TEST(QelStringConversion, NarrowToWide) {
  const TConversionCase cases[] = {
      {u"", "\xC3\x28"},             // invalid continuation byte
      {u"", "\xC0\x80"},             // overlong
      {u"", "\xED\xA0\x80"},         // encoded surrogate
      {u"", "\xE2\x82"},             // truncated
      {u"", "\xF4\x90\x80\x80"},     // above U+10FFFF
      {u"", "\xF8\x88\x80\x80\x80"}, // five-byte form
      {u"\u00E9", "\xC3\xA9"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {u"\uFFFF", "\xEF\xBF\xBF"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(StringToWideString(NString(c.narrow)).ToStdString(), c.wide) << c.narrow;
  }
}

TEST(QelStringConversion, StreamsStopAtTheFirstInvalidSequence) {
  std::ostringstream narrow;
  narrow << WString(u"ok\u00E9\xDC00tail");
  EXPECT_EQ(narrow.str(), "ok\xC3\xA9");
  std::wostringstream wide;
  wide << NString("ok\xC3\xA9\xC3\x28tail") << NString("\xF0\x9F\x98\x80");
  EXPECT_EQ(wide.str(), L"ok\u00E9\U0001F600"); // each write stops on its own
  std::wostringstream wideOfWide;
  wideOfWide << WString(u"x\U0001F600");
  EXPECT_EQ(wideOfWide.str(), L"x\U0001F600");
  std::ostringstream padded;
  padded.width(5);
  padded.fill('.');
  padded << NString("ab");
  EXPECT_EQ(padded.str(), "...ab");
}

TEST(QelStringHelpers, TrimSplitAndNumbers) {
  const NString clean("clean");
  EXPECT_EQ(Trim(clean).GetBlock(), clean.GetBlock());
  EXPECT_EQ(Bytes(Trim(NString(" \t in side\t "))), "in side");
  EXPECT_TRUE(Trim(NString(" \t ")).empty());

  NString left, right;
  EXPECT_TRUE(Split(NString("key=value=x"), "=", &left, &right));
  EXPECT_EQ(Bytes(left), "key");
  EXPECT_EQ(Bytes(right), "value=x");
  EXPECT_FALSE(Split(NString("novalue"), NString("="), &left, &right));
  EXPECT_EQ(Bytes(left), "novalue");
  EXPECT_TRUE(right.empty());

  EXPECT_EQ(Bytes(WithoutTrailingBackslash(NString("dir\\"))), "dir");
  EXPECT_EQ(Bytes(WithoutTrailingBackslash(NString("dir"))), "dir");
  EXPECT_EQ(Bytes(StringFromInt(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(Bytes(StringFromFloat(1.5f)), "1.50");
  EXPECT_EQ(Bytes(StringFromFloat(-0.125f)), "-0.12");

  NString formatted;
  FormatString(formatted, "%s-%d", std::string(100, 'a').c_str(), 7);
  EXPECT_EQ(Bytes(formatted), std::string(100, 'a') + "-7");
  FormatString(formatted, "%s", "");
  EXPECT_TRUE(formatted.empty());
  WString wideFormatted;
  FormatString(wideFormatted, L"%d %ls", 12, L"\u00E9t\u00E9");
  EXPECT_EQ(wideFormatted.ToStdString(), u"12 \u00E9t\u00E9");
}

TEST(QelStringHelpers, SplitIntoListFollowsTheCharacterSeparatorRules) {
  auto texts = [](const std::vector<NString> &list) {
    std::vector<std::string> out;
    for (const NString &s : list) {
      out.push_back(s.ToStdString());
    }
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(texts(SplitIntoList(NString("a, b;c"), "", "")), (V{"a", ",", "b", ";", "c"}));
  EXPECT_EQ(texts(SplitIntoList(NString("a,,b"), ",", "")), (V{"a", "b"}));
  EXPECT_EQ(texts(SplitIntoList(NString("a,,b"), ",", "", EEmptyTokens::Keep)), (V{"a", "", "b"}));
  EXPECT_EQ(texts(SplitIntoList(std::string("x|y-z"), "|", "-")), (V{"x", "y", "-", "z"}));
}

TEST(QelStringSlice, ViewsPartOfAString) {
  const NString line("Key = Value");
  const TQelStringSlice<char> key{&line, 0, 3};
  EXPECT_EQ(key.length(), 3);
  EXPECT_EQ(key[1], 'e');
  EXPECT_EQ(key.GetHashIgnoringCase(), NString("KEY").GetHashIgnoringCase());
  EXPECT_EQ(Bytes(key.ToString()), "Key");
  EXPECT_EQ((TQelStringSlice<char>{&line, 0, 11}).ToString().GetBlock(), line.GetBlock());
  const WString a(u"abcabc");
  EXPECT_TRUE((TQelStringSlice<char16_t>{&a, 0, 3}) == (TQelStringSlice<char16_t>{&a, 3, 6}));
  EXPECT_FALSE((TQelStringSlice<char16_t>{&a, 0, 3}) == (TQelStringSlice<char16_t>{&a, 1, 4}));
}

TEST(QelString, ConcurrentCopiesKeepTheCount) {
  // djb2 of "shared between threads!" (h = 5381, h = h * 33 + byte), masked to 31 bits.
  static constexpr std::uint32_t kHashOfTheCopy = 1829757874u;
  const NString shared("shared between threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&shared] {
      for (int i = 0; i < 10000; ++i) {
        NString copy(shared);
        NString other = copy;
        other += "!";
        EXPECT_EQ(other.GetHash(), kHashOfTheCopy);
        EXPECT_EQ(copy.GetBlock(), shared.GetBlock()) << "a copy shares the block";
      }
    });
  }
  for (auto &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(shared.GetShareCount(), 1);
}

TEST(QelString, ReleasingAfterThePoolsEndedDoesNothing) {
  const Platform::ProcessExit exit = Platform::RunInChildProcess([] {
    // As at the end of the core's clean-up: the thread-local storage is still there.
    RegisterThreadLocalHeapSlot();
    auto *kept = new NString("survives the end");
    const auto *block = kept->GetBlock();
    ReleaseStringPools();
    if (StringPoolExists(false) || StringPoolExists(true)) {
      return 3;
    }
    kept->Release();
    if (kept->GetBlock() != block) {
      return 4;
    }
    delete kept;
    return 0;
  });
  EXPECT_TRUE(exit.exited);
  EXPECT_EQ(exit.exitCode, 0);
}

} // namespace
} // namespace Qelvane
