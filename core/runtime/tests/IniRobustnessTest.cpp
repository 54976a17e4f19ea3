// .INI files come from outside the program (players edit them): every truncation, byte flip or
// random text must parse or be refused with EIniParsingException, never anything worse.
#include "core/runtime/IniWriter.h"
#include "core/runtime/tests/IniTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

using namespace TestSupport;

std::string SampleFile() {
  TIniWriter writer;
  writer.SetSection(u"Options");
  writer.SetBool(u"Fullscreen", true);
  writer.SetFloat(u"Gamma", 1.25f);
  writer.SetString(u"Name", u"Commander \"Ace\"; [1st]");
  writer.SetString(u"Path", u"C:\\Games\\Saves");
  writer.SetSection(u"Keys");
  writer.SetString(u"Fire", u"\u00E9\n=");
  refptr<TMemoryStream> stream = writer.WriteToStream();
  std::string text(static_cast<const char *>(stream->GetData()), stream->GetSize());
  return text + "; trailing comment\n[Extra]\nq = \"quoted;\"; note\n";
}

// Parses the bytes; any exception other than a parsing error fails the test.
void ParseOrRefuse(const std::string &bytes, int &refused) {
  TIniDocument document;
  refptr<TMemoryStream> stream = StreamOfText(bytes);
  try {
    document.Parse(*stream);
    for (const auto &section : document.GetSections()) {
      for (const auto &key : section.second) {
        EXPECT_FALSE(key.first.empty());
      }
    }
  } catch (const EIniParsingException &) {
    ++refused;
  }
}

TEST_F(IniTest, RobustnessTruncationsAndByteFlips) {
  const std::string file = SampleFile();
  ASSERT_EQ(ParseOutcome(file), "ok");
  int refused = 0;
  for (std::size_t length = 0; length <= file.size(); ++length) {
    ParseOrRefuse(file.substr(0, length), refused);
  }
  for (std::size_t i = 0; i < file.size(); ++i) {
    for (unsigned char mask : {0x01, 0x20, 0x80, 0xFF}) {
      std::string mutated = file;
      mutated[i] = char(mutated[i] ^ mask);
      ParseOrRefuse(mutated, refused);
    }
  }
  EXPECT_GT(refused, 0);
}

TEST_F(IniTest, RobustnessRandomTextsOfSyntaxCharacters) {
  const char alphabet[] = "[]=;\"\\ \t\r\n\0ab_1\xC3\xA9\xFF";
  std::uint32_t state = 77;
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int length = int(state % 64);
    for (int i = 0; i < length; ++i) {
      state = state * 1664525u + 1013904223u;
      text += alphabet[(state >> 16) % (sizeof(alphabet) - 1)];
    }
    state = state * 1664525u + 1013904223u;
    ParseOrRefuse(text, refused);
  }
  EXPECT_GT(refused, 0);
}

} // namespace
} // namespace Qelvane
