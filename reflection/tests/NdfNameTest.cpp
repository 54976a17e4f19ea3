#include "reflection/ndf/NdfName.h"
#include "core/runtime/HashWrap.h"
#include "reflection/ndf/NDFPositionInFile.h"
#include "reflection/ndf/NdfNameMarkers.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/AtomReadOut.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/TypeCodes.h"
#include "reflection/tests/NdfTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

// Expected elements written as text: "<.>" member, "<int>" integer subscript, "<str>" string
// subscript, "#n" the integer n, anything else a segment ("''" the empty segment).
TNdfName::TElements NdfExpectedElements(const std::vector<std::string> &items) {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  TNdfName::TElements elements;
  for (const std::string &item : items) {
    if (item == "<.>") {
      elements.push_back(markers.Member.GetIndex());
    } else if (item == "<int>") {
      elements.push_back(markers.IntegerSubscript.GetIndex());
    } else if (item == "<str>") {
      elements.push_back(markers.StringSubscript.GetIndex());
    } else if (item[0] == '#') {
      elements.push_back(static_cast<std::uint32_t>(std::stoul(item.substr(1))));
    } else if (item == "''") {
      elements.push_back(TClassNameToken("").GetIndex());
    } else {
      elements.push_back(TClassNameToken(item.c_str()).GetIndex());
    }
  }
  return elements;
}

struct TNdfParseCase {
  const char *Text;
  std::vector<std::string> Elements;
  const char *Printed;
};

TEST(NdfName, ParsesAndPrintsThePathForms) {
  const TNdfParseCase cases[] = {
      {"", {}, ""},
      {"bonjour", {"bonjour"}, "bonjour"},
      {"bonjour/hello/bye", {"bonjour", "hello", "bye"}, "bonjour/hello/bye"},
      {"bonjour/hello.com", {"bonjour", "hello", "<.>", "com"}, "bonjour/hello.com"},
      {"bonjour [  ' tutu' ]", {"bonjour", "<str>", " tutu"}, "bonjour[' tutu']"},
      {"aaa[123123]", {"aaa", "<int>", "#123123"}, "aaa[123123]"},
      {"aaa[123123].chose", {"aaa", "<int>", "#123123", "<.>", "chose"}, "aaa[123123].chose"},
      {"bonjour/bye['   tutu' ] . thingies[12345].rutut . snark['' ].mumu ",
       {"bonjour", "bye", "<str>", "   tutu", "<.>", "thingies", "<int>", "#12345", "<.>", "rutut",
        "<.>", "snark", "<str>", "''", "<.>", "mumu"},
       "bonjour/bye['   tutu'].thingies[12345].rutut.snark[''].mumu"},
      {"$\\A//B/ ", {"$", "A", "B"}, "$/A/B"},
      // An unclosed quote takes the key to the end of the text.
      {"a['open key", {"a", "<str>", "open key"}, "a['open key']"},
  };
  for (const TNdfParseCase &test : cases) {
    const TNdfName name(test.Text);
    EXPECT_EQ(name.GetElements(), NdfExpectedElements(test.Elements)) << '"' << test.Text << '"';
    EXPECT_STREQ(name.ToText().c_str() ? name.ToText().c_str() : "", test.Printed)
        << '"' << test.Text << '"';
  }
}

TEST(NdfName, ParsingStopsAtSixtyFourElementsWithoutSplittingASubscript) {
  std::string text;
  for (int i = 0; i < 80; ++i) {
    text += "s" + std::to_string(i) + "/";
  }
  EXPECT_EQ(TNdfName(text.c_str()).size(), TNdfName::MaxParsedElements);

  // 63 segments leave room for one element: the subscript (two elements) is dropped whole.
  std::string nearlyFull;
  for (int i = 0; i < 63; ++i) {
    nearlyFull += "s/";
  }
  const TNdfName cut((nearlyFull + "x[7]").c_str());
  ASSERT_EQ(cut.size(), 64u);
  EXPECT_EQ(cut[63], TClassNameToken("x").GetIndex());
}

TEST(NdfName, HashFollowsTheElementFormula) {
  const TNdfName name("$/Units/Tank[3]");
  std::uint32_t expected = 1183061274u;
  for (const std::uint32_t element : name) {
    expected = (expected >> 1) + HashWrap::HashInteger32(element) + (expected << 5);
  }
  EXPECT_EQ(name.GetHash(), expected);
  EXPECT_EQ(TNdfName().GetHash(), 1183061274u);
  EXPECT_EQ(HashWrap::default_hash<TNdfName>()(name), expected);
}

TEST(NdfName, PrefixesMembersAndConcatenation) {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  const TNdfName path("$/A/B");
  const TNdfName property("$/A/B.Ref.Value");
  EXPECT_TRUE(property.StartsWith(path));
  EXPECT_FALSE(path.StartsWith(property));
  EXPECT_TRUE(path.IsSimple());
  EXPECT_FALSE(property.IsSimple());
  EXPECT_FALSE(TNdfName("a[1]").IsSimple());

  std::uint32_t index = 99;
  ASSERT_TRUE(property.FindMember(index));
  EXPECT_EQ(index, 3u);
  EXPECT_FALSE(path.FindMember(index));

  // An integer subscript equal to the member token's index is still an integer.
  TNdfName subscripted("a");
  subscripted.Append(markers.IntegerSubscript);
  subscripted.Append(markers.Member.GetIndex());
  EXPECT_FALSE(subscripted.FindMember(index));

  const TNdfName joined = path + TNdfName(".Ref");
  EXPECT_EQ(joined.ToText(), TQelString<char>("$/A/B.Ref"));
  EXPECT_EQ(joined, TNdfName("$/A/B.Ref"));
}

TEST(NdfName, PrintingToleratesElementsThatAreNoTokens) {
  const TNdfNameSpecialElements &markers = TNdfNameSpecialElements::Get();
  TNdfName odd("a");
  odd.Append(0xFFFFFFF0u);
  odd.Append(markers.IntegerSubscript);
  EXPECT_EQ(odd.ToText(), TQelString<char>("a/"));

  // Long names are cut to the text buffer.
  std::string longText(3000, 'x');
  const TNdfName longName((longText + "/y").c_str());
  EXPECT_EQ(longName.ToText().length(), TNdfName::TextBufferSize - 1);
}

TEST(NdfName, AReflectedNameIsAStringProperty) {
  const IAbstractProperty *path = TNdfTestValues::StaticMetaClass()->FindProperty("Path");
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->GetTypeCode(), TypeCode::String);
  refptr<TNdfTestValues> values(
      static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
  values->Path = TNdfName("$/A/B . Ref[2]");
  EXPECT_EQ(AtomToString(path->CreateAtom(*values)), TQelString<char>("$/A/B.Ref[2]"));
  path->SetFromAtom(*values, MakeAtom(TQelString<char>("x\\y['k']")));
  EXPECT_EQ(values->Path, TNdfName("x/y['k']"));
}

TEST(NdfPositionInFile, FormatsThePositionOrSaysItWasReleased) {
  TNDFPositionInFile position;
  position.File = TFileName("GameData:\\Units\\Tank.ndf");
  position.Line = 12;
  position.Column = 65535;
  EXPECT_EQ(TNDFPositionInFile::ToText(&position),
            TQelString<char>("@file:") + position.File.ToString() + "@(12:65535)");
  EXPECT_EQ(TNDFPositionInFile::ToText(nullptr), TQelString<char>("Info was flushed"));
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
