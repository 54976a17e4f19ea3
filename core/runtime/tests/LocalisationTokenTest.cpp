#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "core/testsupport/MessageBoxCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace Qelvane {
namespace {

std::string Text(TLocalisationToken token) {
  char buffer[TLocalisationToken::kTextBufferSize];
  token.ToText(buffer);
  return buffer;
}

TEST(LocalisationToken, PacksSixBitsPerCharacterFirstMostSignificant) {
  struct Case {
    const char *text;
    std::uint64_t value;
  } cases[] = {
      {"A", 11}, {"AB", 716}, {"z", 63},
      {"0", 1},  {"_", 37},   {"zzzzzzzzzz", (std::uint64_t{1} << 60) - 1},
  };
  for (const Case &c : cases) {
    const TLocalisationToken token(c.text);
    EXPECT_EQ(token.GetValue(), c.value) << c.text;
    EXPECT_EQ(Text(token), c.text);
    char buffer[TLocalisationToken::kTextBufferSize];
    EXPECT_EQ(token.ToText(buffer), static_cast<int>(std::string(c.text).size()));
  }
  EXPECT_EQ(TLocalisationToken("AB", 1).GetValue(), 11u);
  EXPECT_EQ(TLocalisationToken("A\0B", 3).GetValue(), 11u) << "a NUL ends the identifier";
  EXPECT_EQ(TLocalisationToken("AB", 0).GetValue(), 0u);
  EXPECT_EQ(TLocalisationToken("", 5).GetValue(), 0u);
  EXPECT_EQ(TLocalisationToken("abcdefghij").ToString(), TQelString<char>("abcdefghij"));
}

TEST(LocalisationToken, SpecialTextsAndZeroGroups) {
  char buffer[TLocalisationToken::kTextBufferSize];
  EXPECT_EQ(TLocalisationToken::FromValue(0).ToText(buffer), 0);
  EXPECT_STREQ(buffer, "INVALID!");
  EXPECT_EQ(TLocalisationToken::FromValue(std::uint64_t{1} << 60).ToText(buffer), 0);
  EXPECT_STREQ(buffer, "RESERVED!");
  EXPECT_EQ(Text(TLocalisationToken::FromValue(0x8000000000000000ull)), "RESERVED!");
  EXPECT_EQ(Text(TLocalisationToken::FromValue(11 * 4096 + 12)), "A-B");
  EXPECT_EQ(TLocalisationToken().ToString(), TQelString<char>("INVALID!"));
}

TEST(LocalisationToken, ComparesAsIntegers) {
  EXPECT_TRUE(TLocalisationToken("A") < TLocalisationToken("B"));
  EXPECT_TRUE(TLocalisationToken("Z") < TLocalisationToken("AA")) << "shorter values are smaller";
  EXPECT_EQ(TLocalisationToken("Foo"), TLocalisationToken("Foo"));
  EXPECT_NE(TLocalisationToken("Foo"), TLocalisationToken("foo"));
}

TEST(LocalisationToken, BadIdentifiersAreReportedAndGiveZero) {
  TestSupport::MessageBoxCapture boxes;
  EXPECT_EQ(TLocalisationToken("ABCDEFGHIJK").GetValue(), 0u);
  ASSERT_EQ(boxes.Count(), 1u);
  auto request = boxes.Requests()[0];
  EXPECT_EQ(request.text, u"Value is too long for a TLocalisationToken: ABCDEFGHIJK");
  EXPECT_NE(request.caption.find(u"Quit game ?"), std::u16string::npos);
  EXPECT_EQ(request.buttons, 7u);
  EXPECT_EQ(request.icon, 16u);

  for (const char *bad : {"A-B", "A.B", "A B"}) {
    EXPECT_EQ(TLocalisationToken(bad).GetValue(), 0u) << bad;
  }
  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_EQ(boxes.Requests()[1].text,
            u"Caract\u00e8re invalide pour la formation d'un TLocalisationToken: - in A-B");
  EXPECT_EQ(boxes.Requests()[3].text,
            u"Caract\u00e8re invalide pour la formation d'un TLocalisationToken:   in A B");
}

} // namespace
} // namespace Qelvane
