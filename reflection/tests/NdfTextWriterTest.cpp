#include "core/files/MemoryStream.h"
#include "core/math/QelVector.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/MD5Digest.h"
#include "reflection/ndf/FormatGuid.h"
#include "reflection/ndf/NDFTextSaverHelper.h"
#include "reflection/ndf/NDFTextSaverScopes.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/VectorAtom.h"
#include "reflection/tests/NdfDatabaseFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

const std::string Bom = "\xEF\xBB\xBF";

// Everything the writer handed to its byte stream once destroyed, without the byte-order mark
// (which must be there).
std::string WriteText(const std::function<void(TNDFTextSaverHelper &)> &write) {
  refptr<TMemoryStream> target(new TMemoryStream());
  {
    TNDFTextSaverHelper writer(target.Get());
    write(writer);
    EXPECT_EQ(writer.GetLevel(), 0) << "every write leaves the level as it found it";
  }
  const std::string bytes(static_cast<const char *>(target->GetData()), target->GetSize());
  EXPECT_EQ(bytes.substr(0, 3), Bom);
  return bytes.substr(std::min<std::size_t>(3, bytes.size()));
}

std::string ValueText(const char *name, const TAtomRef &value, bool force) {
  return WriteText([&](TNDFTextSaverHelper &writer) {
    writer.WriteValue(TQelString<char>(name), value, force);
  });
}

TAtomRef List(std::initializer_list<TAtomRef> elements) {
  TVectorAtom::TElements list;
  for (const TAtomRef &element : elements) {
    list.push_back(element);
  }
  return TAtomRef(new TVectorAtom(std::move(list)));
}

refptr<TNdfTextFoo> NewFoo(int size, std::initializer_list<const char *> tags) {
  refptr<TNdfTextFoo> foo(static_cast<TNdfTextFoo *>(TNdfTextFoo::CreateInstanceOfClass()));
  foo->Size = size;
  for (const char *tag : tags) {
    foo->Tags.push_back(TQelString<char>(tag));
  }
  return foo;
}

using NdfTextWriter = NdfDatabaseFixture;

TEST_F(NdfTextWriter, AFreshWriterLeavesOnlyTheByteOrderMark) {
  refptr<TMemoryStream> target(new TMemoryStream());
  { TNDFTextSaverHelper writer(target.Get()); }
  EXPECT_EQ(std::string(static_cast<const char *>(target->GetData()), target->GetSize()), Bom);
}

TEST_F(NdfTextWriter, WorkedExampleWithBothCommaPlacements) {
  refptr<TNdfTextFoo> foo = NewFoo(3, {"a", "it's"});
  const TAtomRef child = MakeAtom(refptr<TBaseClass>(foo.Get()));
  EXPECT_EQ(ValueText("Child", child, false), "\r\n"
                                              "Child = TNdfTextFoo\r\n"
                                              "(\r\n"
                                              "    Size = 3\r\n"
                                              "    Tags = \r\n"
                                              "    [\r\n"
                                              "        'a'\r\n"
                                              "        ,\r\n"
                                              "        'it''s'\r\n"
                                              "    ]\r\n"
                                              ")");
  const std::string trailing = WriteText([&](TNDFTextSaverHelper &writer) {
    writer.CommaPlacement = 1;
    writer.WriteValue(TQelString<char>("Child"), child, false);
  });
  EXPECT_NE(trailing.find("\r\n        'a',\r\n        'it''s'\r\n"), std::string::npos)
      << trailing;
}

TEST_F(NdfTextWriter, AllDefaultObjectAndPropertiesWithoutText) {
  refptr<TNdfTextFoo> foo = NewFoo(0, {});
  EXPECT_EQ(WriteText([&](TNDFTextSaverHelper &writer) { writer.WriteObject(*foo); }),
            "TNdfTextFoo\r\n(\r\n)");
  refptr<TNdfTestValues> values(
      static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
  values->Float4 = Vector4{1, 2, 3, 4};
  values->Range = QelPair<int, int>(1, 2);
  EXPECT_EQ(WriteText([&](TNDFTextSaverHelper &writer) { writer.WriteObject(*values); }),
            "TNdfTestValues\r\n(\r\n)")
      << "float4 and pair properties leave no line";
}

TEST_F(NdfTextWriter, ForcedDefaultsAndReferences) {
  struct TCase {
    const char *name;
    TAtomRef value;
    const char *text;
  };
  const TCase cases[] = {
      {"", MakeAtom(0.0f), "0"},
      {"", MakeAtom(-0.0f), "0"},
      {"", MakeAtom(false), "false"},
      {"", MakeAtom(TQelString<char>()), "''"},
      {"", MakeAtom(TGUID()), "GUID:{00000000-0000-0000-0000-000000000000}"},
      {"", MakeAtom(MD5Digest()), "md5:"},
      {"", MakeAtom(std::int32_t(0)), "0"},
      {"L", List({}), ""},
      {"D", TAtomRef(new TDicoAtom()), ""},
      {"R", MakeAtom(refptr<TBaseClass>()), ""},
      {"", MakeAtom(refptr<TBaseClass>()), "nil"},
      {"P", TAtomRef(new TPairAtom(MakeAtom(1), MakeAtom(2))), ""},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(ValueText(c.name, c.value, true), c.text) << c.text;
  }
  EXPECT_EQ(ValueText("Flag", MakeAtom(false), false), "");
  EXPECT_EQ(ValueText("Flag", MakeAtom(true), false), "\r\nFlag = true");

  refptr<TNdfTestLink> exported = NewLink(5);
  ASSERT_NE(Database->Add(TNdfName("$/Sky/Blue"), exported.Get()), nullptr);
  EXPECT_EQ(ValueText("Sky", MakeAtom(refptr<TBaseClass>(exported.Get())), false),
            "\r\nSky = $/Sky/Blue");
}

TEST_F(NdfTextWriter, ValueTexts) {
  struct TCase {
    TAtomRef value;
    const char *text;
  };
  MD5Digest digest;
  for (int i = 0; i < 16; ++i) {
    digest.Bytes[i] = static_cast<unsigned char>(0xA0 + i);
  }
  const TCase cases[] = {
      {MakeAtom(1.0f), "1"},
      {MakeAtom(0.5f), "0.5"},
      {MakeAtom(-2.5f), "-2.5"},
      {MakeAtom(100.0f), "100"},
      {MakeAtom(0.1f), "0.1"},
      {MakeAtom(1e6f), "1000000"},
      {MakeAtom(1e7f), "10000000"},
      {MakeAtom(1e-30f), "0"},
      {MakeAtom(0.1), "0.1"},
      {MakeAtom(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
      {MakeAtom(std::int64_t(-1)), "-1"},
      {MakeAtom(std::uint8_t(255)), "255"},
      {MakeAtom(std::int16_t(-7)), "-7"},
      {MakeAtom(std::uint16_t(65535)), "65535"},
      {MakeAtom(std::uint32_t(4000000000u)), "4000000000"},
      {MakeAtom(TQelString<char>("O'Brien")), "'O''Brien'"},
      {MakeAtom(TQelString<char16_t>(u"caf\u00E9")), "'caf\xC3\xA9'"},
      {MakeAtom(TFileName("GameData:Textures\\Sky.dds")), "'GameData:\\Textures\\Sky.dds'"},
      {MakeAtom(QelVector<float, 3>{1.0f, 0.0f, -0.25f}), "float3[1,0,-0.25]"},
      {MakeAtom(digest), "md5:a0a1a2a3a4a5a6a7a8a9aaabacadaeaf"},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(ValueText("", c.value, false), c.text) << c.text;
  }
  EXPECT_EQ(WriteText([](TNDFTextSaverHelper &writer) {
              writer.StringCase = TNDFTextSaverHelper::StringCaseUpper;
              writer.WriteQuotedString(TQelString<char>("O'Brien"));
              writer.StringCase = TNDFTextSaverHelper::StringCaseLower;
              writer.WriteQuotedString(TQelString<char>("O'Brien"));
            }),
            "'O''BRIEN''o''brien'");
}

TEST_F(NdfTextWriter, MendedFaults) {
  // A cycle among non-exported objects.
  refptr<TNdfTestLink> first = NewLink(1);
  refptr<TNdfTestLink> second = NewLink(2);
  first->Ref = second;
  second->Ref = first;
  std::string written;
  {
    refptr<TMemoryStream> target(new TMemoryStream());
    {
      TNDFTextSaverHelper writer(target.Get());
      EXPECT_THROW(writer.WriteObject(*first), EException);
      EXPECT_EQ(writer.GetLevel(), 0);
    }
    written.assign(static_cast<const char *>(target->GetData()), target->GetSize());
  }
  EXPECT_EQ(written.find("TNdfTestLink",
                         written.find("TNdfTestLink", written.find("TNdfTestLink") + 1) + 1),
            std::string::npos)
      << "the class is written twice, then the writer stops";
  second->Ref = nullptr;

  // Large floats keep their magnitude.
  EXPECT_EQ(ValueText("", MakeAtom(FLT_MAX), false), "3.40282347e+38");
  EXPECT_EQ(ValueText("", MakeAtom(1e30f), false), "1.00000002e+30");
  EXPECT_EQ(ValueText("", MakeAtom(-FLT_MAX), false), "-3.40282347e+38");

  // Doubles read back equal: beyond float range, and with more digits than a float holds.
  const struct {
    double Value;
    const char *Text;
  } doubles[] = {
      {1e308, "1e+308"},
      {-DBL_MAX, "-1.7976931348623157e+308"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {123456789.123, "123456789.123"},
      {1e-30, "1e-30"},
      {5e-324, "5e-324"},
      {1e7, "10000000"},
      {-2.5, "-2.5"},
  };
  for (const auto &entry : doubles) {
    const std::string text = ValueText("", MakeAtom(entry.Value), false);
    EXPECT_EQ(text, entry.Text);
    double read = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    EXPECT_EQ(read, entry.Value) << text;
  }

  // Default elements are written.
  EXPECT_EQ(ValueText("", List({MakeAtom(0), MakeAtom(5)}), false),
            "\r\n[\r\n    0\r\n    ,\r\n    5\r\n]");
  EXPECT_EQ(ValueText("", List({List({}), MakeAtom(refptr<TBaseClass>())}), false),
            "\r\n[\r\n    \r\n    [\r\n    ]\r\n    ,\r\n    nil\r\n]");
  TDicoAtom::TElements entries;
  entries.push_back(TAtomKeyValue(MakeAtom(TQelString<char>("k")), MakeAtom(0.0f)));
  EXPECT_EQ(ValueText("M", TAtomRef(new TDicoAtom(std::move(entries))), false),
            "\r\nM = \r\nMAP[\r\n    ('k', 0)\r\n]");
}

TEST(FormatGuid, BytesInMemoryOrderInGroups) {
  std::ostringstream zeros;
  const unsigned char none[16] = {};
  FormatGuid(zeros, none);
  EXPECT_EQ(zeros.str(), "{00000000-0000-0000-0000-000000000000}");
  unsigned char bytes[16];
  for (int i = 0; i < 16; ++i) {
    bytes[i] = static_cast<unsigned char>(i * 0x11);
  }
  std::ostringstream distinct;
  FormatGuid(distinct, bytes);
  EXPECT_EQ(distinct.str(), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
}

TEST(NdfTextScopes, HandWrittenTextClosesEveryScope) {
  const std::string text = WriteText([](TNDFTextSaverHelper &writer) {
    TNamedObjectScope object(writer, "Sky", "TSky");
    writer << "Visible = " << true << Comment{" shown"};
    writer << NewLineAndIndent << "Count = " << std::uint32_t(12);
    writer << NewLineAndIndent << "Tint = " << QelVector<float, 3>{0.5f, 1.0f, 0.0f};
    writer << NewLineAndIndent << "Id = " << TGUID();
    writer << NewLineAndIndent << "File = " << TFileName("GameData:a.dds");
    writer << NewLineAndIndent << "Name = " << QuotedString{TQelString<char>("it's")};
    writer << NewLineAndIndent << "Map = ";
    TDictionaryScope map(writer);
    writer << NewLineAndIndent << DictionaryEntry{MakeAtom(1), MakeAtom(0)};
  });
  EXPECT_EQ(text, "Sky is TSky\r\n(\r\n    Visible = true // shown\r\n    Count = 12\r\n"
                  "    Tint = float3[0.5,1,0]\r\n"
                  "    Id = GUID:{00000000-0000-0000-0000-000000000000}\r\n"
                  "    File = 'GameData:\\a.dds'\r\n    Name = 'it''s'\r\n    Map = \r\n"
                  "    MAP[\r\n        (1, 0)\r\n    ]\r\n)");

  const std::string unwound = WriteText([](TNDFTextSaverHelper &writer) {
    try {
      TObjectScope object(writer, "TA");
      TListScope list(writer);
      TParenthesisScope inner(writer);
      throw EException("stop");
    } catch (const EException &) {
    }
  });
  EXPECT_EQ(unwound, "TA\r\n(\r\n    [(\r\n        )\r\n    ]\r\n)");
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
