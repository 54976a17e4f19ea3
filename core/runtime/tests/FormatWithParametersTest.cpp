#include "core/runtime/FormatWithParameters.h"

#include "core/runtime/Exception.h"
#include "core/runtime/OutputDebugStringStream.h"
#include "core/runtime/StringStreamable.h"
#include "core/testsupport/DebugOutputCapture.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace Qelvane {
namespace {

std::string Narrow(const TStringStreamable &parameter) {
  std::ostringstream stream;
  parameter.StreamToNarrow(stream);
  return stream.str();
}

std::wstring Wide(const TStringStreamable &parameter) {
  std::wostringstream stream;
  parameter.StreamToWide(stream);
  return stream.str();
}

std::string Format(const char *format, const TStringStreamable *const *parameters, int count) {
  TQelString<char> out("previous value");
  FormatWithParameters(out, format, parameters, count);
  return out.ToStdString();
}

TEST(FormatWithParameters, NumberedParameters) {
  const int three = 3;
  const char *x = "x";
  const TStringStreamableImpl<int> p1(three);
  const TStringStreamableImpl<const char *> p2(x);
  const TStringStreamable *parameters[] = {&p1, &p2};
  TestSupport::MessageBoxCapture boxes;
  EXPECT_EQ(Format("%1 and %2", parameters, 2), "3 and x");
  EXPECT_EQ(Format("%2%1%2", parameters, 2), "x3x");
  EXPECT_EQ(Format("100%%", parameters, 2), "100%");
  EXPECT_EQ(Format("%%", parameters, 0), "%");
  EXPECT_EQ(Format("end%", parameters, 2), "end");
  EXPECT_EQ(Format("%10", parameters, 2), "30");
  EXPECT_EQ(Format("", parameters, 0), "");
  EXPECT_EQ(boxes.Count(), 0u);

  TQelString<char16_t> wide;
  FormatWithParametersWide(wide, u"%1 \u00E9t\u00E9 %2 \U0001F600", parameters, 2);
  EXPECT_EQ(wide.ToStdString(), u"3 \u00E9t\u00E9 x \U0001F600");
}

TEST(FormatWithParameters, EmptyResultIsNull) {
  TQelString<char> out("old");
  FormatWithParameters(out, "", nullptr, 0);
  EXPECT_TRUE(out.empty());
}

TEST(FormatWithParameters, MissingParameterShowsOneBox) {
  const int one = 1;
  const TStringStreamableImpl<int> p1(one);
  const TStringStreamableImpl<int> p2(one);
  const TStringStreamable *parameters[] = {&p1, &p2};
  TestSupport::MessageBoxCapture boxes;
  EXPECT_EQ(Format("[%3]", parameters, 2), "[]");
  ASSERT_EQ(boxes.Count(), 1u);
  const auto box = boxes.Requests()[0];
  EXPECT_EQ(box.text, u"Pas assez de paramètre lors de l'appel à Format\nchaine : [%3]");
  EXPECT_EQ(box.caption, u"Quit game ?");
  EXPECT_EQ(box.icon, 16u);
  EXPECT_EQ(box.buttons, 7u);
}

TEST(FormatWithParameters, UnknownPlaceholderIsReportedAndWritten) {
  TestSupport::MessageBoxCapture boxes;
  EXPECT_EQ(Format("50%a", nullptr, 0), "50%a");
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Requests()[0].text,
            u"%a ne peut pas être parsé par la fonction Format de la chaine \"50%a\"");
}

TEST(FormatWithParameters, ZeroPlaceholderThrows) {
  TQelString<char> out;
  try {
    FormatWithParameters(out, "bad %0", nullptr, 0);
    FAIL() << "no exception";
  } catch (const EException &e) {
    EXPECT_STREQ(e.what(), "Les formats de chaînes vont de 1 à 9.");
  }
  TQelString<char16_t> wide;
  EXPECT_THROW(FormatWithParametersWide(wide, u"%0", nullptr, 0), EException);
}

TEST(FormatWithParameters, SetUpCallbackShapesNumbers) {
  const double value = 3.14159;
  const TStringStreamableImpl<double> p1(value);
  const TStringStreamable *parameters[] = {&p1};
  TQelString<char> out;
  FormatWithParameters(out, "%1", parameters, 1, [](std::ios_base &stream) {
    stream.precision(2);
    stream.setf(std::ios_base::fixed, std::ios_base::floatfield);
  });
  EXPECT_EQ(out.ToStdString(), "3.14");
}

enum class ESample : int { Seven = 7 };

TEST(StringStreamable, EachKindWritesBothWidths) {
  const unsigned char letter = 65;
  const char16_t wideLetter = u'A';
  const char narrowLetter = 'z';
  const unsigned short port = 65535;
  const bool yes = true;
  const ESample sample = ESample::Seven;
  const char array[8] = "\xC3\xA9t\xC3\xA9";
  const char badArray[4] = "\xC3\x28";
  const char16_t wideArray[4] = u"\u00E9t";
  const char16_t *wideText = u"\u00E9\xD800!";
  const TQelString<char> narrowString("caf\xC3\xA9");
  const TQelString<char16_t> wideString(u"caf\u00E9");
  const std::string standard("std");
  const std::u16string wideStandard(u"wstd");

  EXPECT_EQ(Wide(TStringStreamableImpl<unsigned char>(letter)), L"65");
  EXPECT_EQ(Narrow(TStringStreamableImpl<unsigned char>(letter)), "A");
  EXPECT_EQ(Narrow(TStringStreamableImpl<char16_t>(wideLetter)), "65");
  EXPECT_EQ(Wide(TStringStreamableImpl<char16_t>(wideLetter)), L"A");
  EXPECT_EQ(Wide(TStringStreamableImpl<char>(narrowLetter)), L"z");
  EXPECT_EQ(Narrow(TStringStreamableImpl<unsigned short>(port)), "65535");
  EXPECT_EQ(Narrow(TStringStreamableImpl<bool>(yes)), "1");
  EXPECT_EQ(Wide(TStringStreamableImpl<ESample>(sample)), L"7");
  EXPECT_EQ(Wide(TStringStreamableImpl<char[8]>(array)), L"\u00E9t\u00E9");
  EXPECT_EQ(Narrow(TStringStreamableImpl<char[8]>(array)), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Wide(TStringStreamableImpl<char[4]>(badArray)), L"");
  EXPECT_EQ(Narrow(TStringStreamableImpl<char16_t[4]>(wideArray)), "\xC3\xA9t");
  EXPECT_EQ(Narrow(TStringStreamableImpl<const char16_t *>(wideText)), "\xC3\xA9");
  EXPECT_EQ(Wide(TStringStreamableImpl<TQelString<char>>(narrowString)), L"caf\u00E9");
  EXPECT_EQ(Narrow(TStringStreamableImpl<TQelString<char16_t>>(wideString)), "caf\xC3\xA9");
  EXPECT_EQ(Wide(TStringStreamableImpl<std::string>(standard)), L"std");
  EXPECT_EQ(Narrow(TStringStreamableImpl<std::u16string>(wideStandard)), "wstd");
}

TEST(OutputDebugStringStream, SendsCompleteLinesAndTheRestAtTheEnd) {
  TestSupport::DebugOutputCapture capture;
  {
    OutputDebugString_ostream<wchar_t> stream;
    stream << L"abc\ndef";
    EXPECT_EQ(capture.Text(), "abc\n");
  }
  EXPECT_EQ(capture.Text(), "abc\ndef");
}

TEST(OutputDebugStringStream, LongLinesAreCutInto1023Characters) {
  // A sink that keeps each write apart.
  struct TPieces final : Platform::DebugOutputSink {
    std::vector<std::string> Pieces;
    void Write(std::string_view text) override { Pieces.emplace_back(text); }
  } pieces;
  Platform::DebugOutputSink *previous = Platform::SetDebugOutputSink(&pieces);
  {
    OutputDebugString_ostream<wchar_t> stream;
    stream << std::wstring(2000, L'x');
    EXPECT_EQ(pieces.Pieces.size(), 1u);
  }
  Platform::SetDebugOutputSink(previous);
  ASSERT_EQ(pieces.Pieces.size(), 2u);
  EXPECT_EQ(pieces.Pieces[0].size(), 1023u);
  EXPECT_EQ(pieces.Pieces[1].size(), 977u);
}

} // namespace
} // namespace Qelvane
