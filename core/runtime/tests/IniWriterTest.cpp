#include "core/runtime/IniWriter.h"
#include "core/runtime/tests/IniTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Qelvane {
namespace {

using namespace TestSupport;

std::string Bytes(TMemoryStream &stream) {
  return std::string(static_cast<const char *>(stream.GetData()), stream.GetSize());
}

std::string Written(const TIniWriter &writer) {
  return Bytes(*writer.WriteToStream());
}

TEST_F(IniTest, WriterBytesForOneSectionAndKey) {
  TIniWriter writer;
  writer.SetSection(u"S");
  writer.SetString(u"k", u"v");
  EXPECT_EQ(Written(writer), "\xEF\xBB\xBF[S]\r\n\tk = v\r\n");
  writer.SetString(u"k", u"w");
  EXPECT_EQ(Written(writer), "\xEF\xBB\xBF[S]\r\n\tk = w\r\n");
  EXPECT_EQ(Written(TIniWriter()), "\xEF\xBB\xBF");
}

TEST_F(IniTest, WriterTypedValuesAndPlainTexts) {
  TIniWriter writer;
  writer.SetSection(u"Video");
  writer.SetBool(u"Fullscreen", true);
  writer.SetSection(u"Sound");
  writer.SetBool(u"Mute", false);
  writer.SetFloat(u"Volume", 0.75f);
  writer.SetString(u"Folder", u"C:\\Games\\Saves");
  writer.SetString(u"Quoted", u"say \"hi\"");
  const std::string text = Written(writer);
  EXPECT_NE(text.find("[Video]\r\n\tFullscreen = true\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tMute = false\r\n"), std::string::npos);
  EXPECT_NE(text.find("\tVolume = 0.75\r\n"), std::string::npos);
  // Texts that read back as they stand are written as they stand.
  EXPECT_NE(text.find("\tFolder = C:\\Games\\Saves\r\n"), std::string::npos);
  // Others take the escaped form.
  EXPECT_NE(text.find("\tQuoted = [say \\u0022hi\\u0022]\r\n"), std::string::npos);
  const std::size_t sound = text.find("[Sound]");
  EXPECT_LT(sound, text.find("Mute"));
  EXPECT_LT(sound, text.find("Volume"));
}

TEST_F(IniTest, WriterRefusesNamesItsReaderWouldReject) {
  TIniWriter writer;
  EXPECT_THROW(writer.SetString(u"k", u"v"), EException); // no section yet
  for (const char16_t *name : {u"", u"a b", u"S]", u"a=b", u"é", u"x;"}) {
    EXPECT_THROW(writer.SetSection(name), EException);
  }
  EXPECT_THROW(writer.SetSection(nullptr), EException);
  writer.SetSection(u"Good_1");
  for (const char16_t *key : {u"", u" k", u"k=", u"[k]", u"k\n"}) {
    EXPECT_THROW(writer.SetBool(key, true), EException);
  }
  EXPECT_EQ(Written(writer), "\xEF\xBB\xBF");
}

TEST_F(IniTest, EveryTextTheWriterWritesReadsBackEqual) {
  const std::u16string long20k(20000, u'x');
  const std::u16string awkward[] = {
      u"",
      u"plain",
      u"a;b",
      u";",
      u"x=y",
      u"=",
      u"[section]",
      u"]",
      u"\"quoted\"",
      u"\"true\"",
      u"\"",
      u"say \"hi\" there",
      u" leading",
      u"trailing ",
      u"\t",
      u"   ",
      u"line\nbreak",
      u"cr\rlf\r\n",
      u"\n",
      u"back\\slash",
      u"\\",
      u"\\;",
      u"[a\\;b]",
      u"C:\\Games\\",
      u"caf\u00E9 \u65E5\u672C",
      u"\u00C3\u00A9", // UTF-8 bytes of 'é' taken as characters
      u"\U0001F600",
      std::u16string(1, char16_t(0xD800)),
      u"a" + std::u16string(1, char16_t(0xDC00)) + u"b",
      std::u16string(1, char16_t(0xDFFF)) + std::u16string(1, char16_t(0xD800)),
      u"tab\tinside",
      u"\v\f",
      long20k,
  };
  // One file holding them all, and one file per value.
  TIniWriter all;
  all.SetSection(u"S");
  for (std::size_t i = 0; i < std::size(awkward); ++i) {
    const std::u16string key = u"k" + std::u16string(1, char16_t(u'A' + i % 26)) +
                               std::u16string(1, char16_t(u'a' + i / 26));
    all.SetString(key.c_str(), awkward[i].c_str());

    TIniWriter one;
    one.SetSection(u"S");
    one.SetString(u"k", awkward[i].c_str());
    EXPECT_TRUE(ValueOf(Written(one)) == awkward[i]) << "value " << i;
  }
  TIniDocument document;
  ASSERT_EQ(ParseOutcome(Written(all), &document), "ok");
  for (std::size_t i = 0; i < std::size(awkward); ++i) {
    const std::u16string key = u"k" + std::u16string(1, char16_t(u'A' + i % 26)) +
                               std::u16string(1, char16_t(u'a' + i / 26));
    EXPECT_TRUE(document.GetString(u"S", key, u"<missing>").ToStdString() == awkward[i])
        << "value " << i;
  }
}

TEST_F(IniTest, EveryFloatAndBoolTheWriterWritesReadsBackEqual) {
  const float values[] = {0.0f,
                          -0.0f,
                          0.1f,
                          1.0f / 3.0f,
                          1234567.0f,
                          16777217.0f,
                          -2.5e-10f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  TIniWriter writer;
  writer.SetSection(u"F");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    writer.SetFloat((u"f" + std::u16string(1, char16_t(u'a' + i))).c_str(), values[i]);
  }
  writer.SetFloat(u"nan", std::numeric_limits<float>::quiet_NaN());
  writer.SetBool(u"yes", true);
  writer.SetBool(u"no", false);
  const std::string text = Written(writer);
  TIniDocument document;
  ASSERT_EQ(ParseOutcome(text, &document), "ok");
  for (std::size_t i = 0; i < std::size(values); ++i) {
    const float read = document.GetFloat(u"F", u"f" + std::u16string(1, char16_t(u'a' + i)), 99.0f);
    EXPECT_EQ(std::memcmp(&read, &values[i], sizeof(float)), 0) << values[i] << " in " << text;
  }
  EXPECT_TRUE(std::isnan(document.GetFloat(u"F", u"nan", 0.0f)));
  EXPECT_TRUE(document.GetBool(u"F", u"yes", false));
  EXPECT_FALSE(document.GetBool(u"F", u"no", true));
  // The short default form is kept wherever it is exact.
  EXPECT_NE(text.find("\tfc = 0.1\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tfe = 1234567\r\n"), std::string::npos) << text;
}

} // namespace
} // namespace Qelvane
