// The value cells: registration and aliases, text forms, digest bytes and typed reading.
#include "reflection/rtti/QelBValues.h"
#include "core/runtime/MD5Digest.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/QelBValueReading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

using RTTI::TMetaClass;
using RTTI::TMetaClassRegistry;

MD5Digest DigestOf(const TQelBBase &cell) {
  MD5Context context;
  MD5Init(context);
  cell.AddToDigest(context);
  MD5Digest digest;
  MD5Final(context, digest);
  return digest;
}

MD5Digest DigestOfBytes(const std::vector<unsigned char> &bytes) {
  return ComputeMD5(bytes.data(), bytes.size());
}

std::string Printed(const TQelBBase &cell) {
  std::ostringstream stream;
  cell.Print(stream);
  return stream.str();
}

std::string Text(const TQelBBase &cell) {
  return cell.ToString().c_str() != nullptr ? std::string(cell.ToString().c_str()) : std::string();
}

std::int32_t ValueTypeCodeOf(const TMetaClass *metaClass) {
  return static_cast<const TQelBBase::TInScopeMetaClass *>(metaClass)->GetValueTypeCode();
}

TEST(QelBValueRegistration, AllClassesRegisteredWithTheirNamesParentsAndCodes) {
  const TMetaClassRegistry *registry = TMetaClassRegistry::GetInstance();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->FindMetaClass("TQelBBase"), TQelBBase::StaticMetaClass());
  EXPECT_EQ(TQelBBase::StaticMetaClass()->GetParent(), RTTI::TBaseClass::StaticMetaClass());
  EXPECT_EQ(ValueTypeCodeOf(TQelBBase::StaticMetaClass()), -1);
  struct Row {
    const char *Plain;
    const char *Twin;
    std::int32_t Code;
  };
  const Row rows[] = {
      {"TQelBBoolean", "TQelBMutableBoolean", 0},
      {"TQelBInteger", "TQelBMutableInteger", 2},
      {"TQelBUnsigned", "TQelBMutableUnsigned", 3},
      {"TQelBInteger64", "TQelBMutableInteger64", 4},
      {"TQelBFloat", "TQelBMutableFloat", 5},
      {"TQelBDouble", "TQelBMutableDouble", 6},
      {"TQelBString", "TQelBMutableString", 7},
      {"TQelBWideString", "TQelBMutableWideString", 8},
      {"TQelBPBaseClass", "TQelBMutablePBaseClass", 9},
      {"TQelBFloat3", "TQelBMutableFloat3", 11},
      {"TQelBFloat4", "TQelBMutableFloat4", 12},
      {"TQelBRGB", "TQelBMutableRGB", 12},
      {"TQelBRGBA", "TQelBMutableRGBA", 12},
      {"TQelBD3DRGBA", "TQelBMutableD3DRGBA", 13},
      {"TQelBInt3", "TQelBMutableInt3", 14},
      {"TQelBListPBaseClass", "TQelBMutableListPBaseClass", 17},
      {"TQelBListInt", "TQelBMutableListInt", 17},
      {"TQelBListFloat", "TQelBMutableListFloat", 17},
      {"TQelBListString", "TQelBMutableListString", 17},
      {"TQelBInt2", "TQelBMutableInt2", 31},
      {"TQelBInt4", "TQelBMutableInt4", 32},
      {"TQelBFloat2", "TQelBMutableFloat2", 33},
      {"TQelBFileName", "TQelBMutableFileName", 28},
      {"TQelBDicoPBaseClass", "TQelBMutableDicoPBaseClass", 18},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.Plain);
    TMetaClass *plain = registry->FindMetaClass(row.Plain);
    TMetaClass *twin = registry->FindMetaClass(row.Twin);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(plain->GetParent(), TQelBBase::StaticMetaClass());
    EXPECT_EQ(twin->GetParent(), plain);
    EXPECT_EQ(ValueTypeCodeOf(plain), row.Code);
    EXPECT_EQ(ValueTypeCodeOf(twin), row.Code);
    EXPECT_TRUE(plain->IsPooled());
    // "Value" is published by the plain class and inherited by the twin.
    ASSERT_NE(plain->FindProperty("Value"), nullptr);
    EXPECT_EQ(twin->FindProperty("Value"), plain->FindProperty("Value"));
    EXPECT_EQ(plain->FindProperty("Value")->GetTypeCode(), row.Code);
    refptr<RTTI::TBaseClass> made(twin->CreateInstance());
    ASSERT_TRUE(made);
    EXPECT_TRUE(plain->IsKindOf(made.Get()));
    EXPECT_TRUE(TQelBBase::StaticMetaClass()->IsKindOf(made.Get()));
  }
}

TEST(QelBValueRegistration, AliasesNameTheirClasses) {
  const TMetaClassRegistry *registry = TMetaClassRegistry::GetInstance();
  EXPECT_EQ(registry->FindMetaClass("TQelBVector_CPP"), TQelBFloat3::StaticMetaClass());
  EXPECT_EQ(registry->FindMetaClass("PQelBExtended_CPP"), TQelBDouble::StaticMetaClass());
  EXPECT_EQ(registry->FindMetaClass("TQelBSingle_CPP"), TQelBFloat::StaticMetaClass());
  EXPECT_EQ(registry->FindMetaClass("TQelBInteger_CPP"), TQelBInteger::StaticMetaClass());
  EXPECT_EQ(registry->FindMetaClass("TQelBListString_CPP"), TQelBListString::StaticMetaClass());
  EXPECT_EQ(registry->FindMetaClass("TQelBD3DRGBA_CPP"), nullptr);
  EXPECT_EQ(registry->FindMetaClass("TQelBMutableInteger_CPP"), nullptr);

  refptr<RTTI::TBaseClass> vector(registry->FindMetaClass("TQelBVector_CPP")->CreateInstance());
  EXPECT_EQ(vector->GetMetaClass(), TQelBFloat3::StaticMetaClass());
}

TEST(QelBValueText, TextForms) {
  EXPECT_EQ(Text(TQelBBase()), "");
  EXPECT_EQ(Printed(TQelBBase()), "");
  EXPECT_EQ(Text(TQelBBoolean(true)), "1");
  EXPECT_EQ(Text(TQelBBoolean(false)), "0");
  EXPECT_EQ(Text(TQelBInteger(-12)), "-12");
  EXPECT_EQ(Text(TQelBUnsigned(4000000000u)), "4000000000");
  EXPECT_EQ(Text(TQelBInteger64(-5000000000)), "-5000000000");
  EXPECT_EQ(Text(TQelBInt2(TQelBInt2Value{3, -4})), "<3,-4>");
  EXPECT_EQ(Text(TQelBInt3(TQelBInt3Value{1, 2, 3})), "<1,2,3>");
  EXPECT_EQ(Text(TQelBFloat2(Vector2{1.5f, 0.25f})), "<1.5,0.25>");
  EXPECT_EQ(Text(TQelBFloat(1.0f / 3.0f)), "0.333333");
  EXPECT_EQ(Text(TQelBFloat(100000.0f)), "100000");
  EXPECT_EQ(Text(TQelBDouble(1234567.0)), "1.23457e+06");
  EXPECT_EQ(Text(TQelBDouble(0.00001)), "1e-05");
  EXPECT_EQ(Text(TQelBRGB(Vector4{1, 0.5f, 0, 1})), "<1,0.5,0,1>");
  EXPECT_EQ(Text(TQelBRGBA(Vector4{0, 0, 0, 0})), "<0,0,0,0>");
  ColorBGRA color{};
  const unsigned char bytes[4] = {16, 32, 48, 255};
  std::memcpy(&color, bytes, 4);
  EXPECT_EQ(Text(TQelBD3DRGBA(color)), "ColorBGRA<16,32,48,255>");
  EXPECT_EQ(Text(TQelBListInt()), "");
  EXPECT_EQ(Text(TQelBListInt(evector<std::int32_t>{1, 2})), "1;2;");
  EXPECT_EQ(Text(TQelBListFloat(evector<float>{0.5f})), "0.5;");
  EXPECT_EQ(Text(TQelBListString(evector<TQelString<char>>{"a", "bc"})), "a;bc;");
  EXPECT_EQ(Text(TQelBString("abc")), "abc");
  EXPECT_EQ(Text(TQelBWideString(u"\u00E9t\u00E9")), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Printed(TQelBWideString(u"\u00E9")), "\xC3\xA9");
  EXPECT_EQ(Text(TQelBFileName(TFileName("GameData:a/b.ndf"))), "GameData:\\a\\b.ndf");
}

TEST(QelBValueText, ReferencesPrintAsAddresses) {
  refptr<RTTI::TBaseClass> a(new TQelBInteger(1));
  refptr<RTTI::TBaseClass> b(new TQelBInteger(2));
  std::ostringstream aText, bText;
  aText << static_cast<const void *>(a.Get());
  bText << static_cast<const void *>(b.Get());
  EXPECT_EQ(Text(TQelBPBaseClass(a)), aText.str());
  EXPECT_EQ(Text(TQelBListPBaseClass(evector<refptr<RTTI::TBaseClass>>{a, b})),
            aText.str() + ";" + bText.str() + ";");
  TQelBReferenceMap map;
  map.FindOrInsert(a).Item->second = b;
  EXPECT_EQ(Text(TQelBDicoPBaseClass(map)), aText.str() + "=" + bText.str() + ";");
}

// A locale that writes numbers the French way: decimal comma, thousands grouped by dots.
struct TCommaNumbers final : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(QelBValueText, GlobalLocaleDoesNotChangeTexts) {
  const std::locale previous =
      std::locale::global(std::locale(std::locale::classic(), new TCommaNumbers()));
  const std::string vector = Text(TQelBFloat2(Vector2{1.5f, 0.25f}));
  const std::string integer = Text(TQelBInteger(1000000));
  std::locale::global(previous);
  EXPECT_EQ(vector, "<1.5,0.25>");
  EXPECT_EQ(integer, "1000000");
}

// The digest's text: 32 lower-case hexadecimal digits.
std::string DigestText(const TQelBBase &cell) {
  char text[32];
  EXPECT_TRUE(DigestOf(cell).TryToText(text));
  return std::string(text, sizeof text);
}

TEST(QelBValueDigest, BytesFed) {
  // The MD5 digests of the bytes each value feeds (in the comments), computed elsewhere.
  const struct {
    std::string Digest;
    const char *Expected;
  } cases[] = {
      {DigestText(TQelBBase()), "d41d8cd98f00b204e9800998ecf8427e"},              // nothing
      {DigestText(TQelBBoolean(true)), "55a54008ad1ba589aa210d2629c1df41"},       // 01
      {DigestText(TQelBBoolean(false)), "93b885adfe0da089cdf634904fd59f71"},      // 00
      {DigestText(TQelBInteger(0x01020304)), "c73cabeb6558aba030bba9ca49dcdd75"}, // 04 03 02 01
      // 08 07 06 05 04 03 02 01
      {DigestText(TQelBInteger64(0x0102030405060708)), "8a7334bacf760ff26b99fad472ded851"},
      {DigestText(TQelBFloat(1.0f)), "429d81ed2795e3c586906c6c335aa136"}, // 00 00 80 3F
      // 01 00 00 00 FF FF FF FF
      {DigestText(TQelBInt2(TQelBInt2Value{1, -1})), "3e6d243e1958ae100a80a2a31453ad79"},
      {DigestText(TQelBString("abc")), "265233c1bf1ec45a7f6de229a9c379b4"},     // "STRCabc"
      {DigestText(TQelBString()), "fb776a6c37db1315998cbae128df68e4"},          // "STRC"
      {DigestText(TQelBWideString(u"ab")), "3d863b000866848966b3516466cbc917"}, // "STRW" a 0 b 0
      {DigestText(TQelBListInt()), "96d7c7be8080a01a03707e6f361147bf"},         // "VECT"
      // "VECT" 01 00 00 00 02 00 00 00
      {DigestText(TQelBListInt(evector<std::int32_t>{1, 2})), "7672e155af7a3a39e4281da9fec3775e"},
      // 00 00 80 3F four times
      {DigestText(TQelBRGB(Vector4{1, 1, 1, 1})), "cf47ecb9bc3fb05f137c4157807b304d"},
      {DigestText(TQelBD3DRGBA(ColorBGRA{1, 2, 3, 4})),
       "08d6c05a21512a79a1dfeb9d2a8f262f"}, // 01 02 03 04
  };
  for (const auto &test : cases) {
    EXPECT_EQ(test.Digest, test.Expected);
  }
}

TEST(QelBValueDigest, ReferencesFeedAddresses) {
  refptr<RTTI::TBaseClass> target(new TQelBInteger(1));
  const void *address = target.Get();
  std::vector<unsigned char> bytes(sizeof(address));
  std::memcpy(bytes.data(), &address, sizeof(address));
  EXPECT_EQ(DigestOf(TQelBPBaseClass(target)), DigestOfBytes(bytes));
  EXPECT_EQ(DigestOf(TQelBPBaseClass()), DigestOfBytes(std::vector<unsigned char>(8, 0)));
  // A file name feeds its path node's identity, then its alias as 32 bits.
  const TFileName name("GameData:a/b.ndf");
  const void *node = name.GetNode();
  const std::uint32_t alias = name.GetAlias().GetIndex();
  std::vector<unsigned char> nameBytes(sizeof(node) + sizeof(alias));
  std::memcpy(nameBytes.data(), &node, sizeof(node));
  std::memcpy(nameBytes.data() + sizeof(node), &alias, sizeof(alias));
  EXPECT_EQ(DigestOf(TQelBMutableFileName(name)), DigestOfBytes(nameBytes));

  std::vector<unsigned char> listBytes{'V', 'E', 'C', 'T'};
  listBytes.insert(listBytes.end(), bytes.begin(), bytes.end());
  EXPECT_EQ(DigestOf(TQelBListPBaseClass(evector<refptr<RTTI::TBaseClass>>{target})),
            DigestOfBytes(listBytes));
}

TEST(QelBValueDigest, EqualStringsInSeparateBlocksFeedTheSameBytes) {
  const std::string ab = "ab";
  TQelBListString first(evector<TQelString<char>>{TQelString<char>(ab), TQelString<char>("c")});
  TQelBListString second(
      evector<TQelString<char>>{TQelString<char>(ab.data(), 2), TQelString<char>("c")});
  ASSERT_NE(first.GetValue()[0].c_str(), second.GetValue()[0].c_str());
  EXPECT_EQ(DigestOf(first), DigestOf(second));
  // "VECTabc"
  EXPECT_EQ(DigestText(first), "fde7f8ad086bd3e8f1dd052714a38330");
}

TEST(QelBValueTwin, TwinBehavesAsItsPlainClass) {
  TQelBMutableInteger twin(5);
  TQelBInteger plain(5);
  EXPECT_EQ(Text(twin), Text(plain));
  EXPECT_EQ(Printed(twin), "5");
  EXPECT_EQ(DigestOf(twin), DigestOf(plain));
  EXPECT_TRUE(TQelBInteger::StaticMetaClass()->IsKindOf(&twin));
  float asFloat = 0;
  EXPECT_TRUE(GetQelBValue(twin, asFloat));
  EXPECT_EQ(asFloat, 5.0f);
}

TEST(QelBValueTwin, SetValueIsSeenByEveryHolder) {
  refptr<TQelBMutableInteger> cell(new TQelBMutableInteger(1));
  refptr<TQelBBase> firstHolder(cell.Get());
  refptr<TQelBBase> secondHolder(cell.Get());
  cell->SetValue(42);
  double first = 0, second = 0;
  EXPECT_TRUE(GetQelBValue(*firstHolder, first));
  EXPECT_TRUE(GetQelBValue(*secondHolder, second));
  EXPECT_EQ(first, 42.0);
  EXPECT_EQ(second, 42.0);
}

TEST(QelBValueReading, NumbersAndBooleans) {
  float f = -1;
  EXPECT_TRUE(GetQelBValue(TQelBInteger(7), f));
  EXPECT_EQ(f, 7.0f);
  EXPECT_TRUE(GetQelBValue(TQelBDouble(2.5), f));
  EXPECT_EQ(f, 2.5f);
  for (const TQelBBase *refused : std::initializer_list<const TQelBBase *>{
           new TQelBBoolean(true), new TQelBUnsigned(3), new TQelBInteger64(4)}) {
    float untouched = -1;
    double untouchedDouble = -1;
    EXPECT_FALSE(GetQelBValue(*refused, untouched));
    EXPECT_FALSE(GetQelBValue(*refused, untouchedDouble));
    EXPECT_EQ(untouched, -1);
    EXPECT_EQ(untouchedDouble, -1);
    delete refused;
  }
  bool b = false;
  EXPECT_TRUE(GetQelBValue(TQelBMutableBoolean(true), b));
  EXPECT_TRUE(b);
  EXPECT_FALSE(GetQelBValue(TQelBInteger(1), b));
}

TEST(QelBValueReading, VectorsColoursStringsAndFileNames) {
  const Vector4 initial{-1, -1, -1, -1};
  Vector4 v4 = initial;
  EXPECT_TRUE(GetQelBValue(TQelBFloat4(Vector4{1, 2, 3, 4}), v4));
  EXPECT_EQ(v4, (Vector4{1, 2, 3, 4}));
  EXPECT_TRUE(GetQelBValue(TQelBRGBA(Vector4{5, 6, 7, 8}), v4));
  EXPECT_EQ(v4, (Vector4{5, 6, 7, 8}));
  EXPECT_TRUE(GetQelBValue(TQelBRGB(Vector4{9, 10, 11, 12}), v4));
  EXPECT_EQ(v4, (Vector4{9, 10, 11, 12}));
  v4 = initial;
  EXPECT_FALSE(GetQelBValue(TQelBFloat3(Vector3{1, 2, 3}), v4));
  EXPECT_FALSE(GetQelBValue(TQelBInt4(TQelBInt4Value{1, 2, 3, 4}), v4));
  EXPECT_EQ(v4, initial);

  TQelBInt2Value i2{};
  EXPECT_TRUE(GetQelBValue(TQelBInt2(TQelBInt2Value{3, -4}), i2));
  EXPECT_EQ(i2, (TQelBInt2Value{3, -4}));
  ColorBGRA color{};
  EXPECT_TRUE(GetQelBValue(TQelBD3DRGBA(ColorBGRA{1, 2, 3, 4}), color));
  EXPECT_EQ(color, (ColorBGRA{1, 2, 3, 4}));

  TQelString<char> narrow;
  EXPECT_TRUE(GetQelBValue(TQelBWideString(u"\u00E9"), narrow));
  EXPECT_STREQ(narrow.c_str(), "\xC3\xA9");
  TQelString<char16_t> wide;
  EXPECT_TRUE(GetQelBValue(TQelBString("ab"), wide));
  EXPECT_TRUE(wide == TQelString<char16_t>(u"ab"));

  TFileName name;
  EXPECT_TRUE(GetQelBValue(TQelBString("GameData:a/b.ndf"), name));
  EXPECT_EQ(name, TFileName("GameData:a/b.ndf"));
  TFileName fromWide;
  EXPECT_TRUE(GetQelBValue(TQelBWideString(u"GameData:a/c.ndf"), fromWide));
  EXPECT_EQ(fromWide, TFileName("GameData:a/c.ndf"));
  TFileName untouched;
  EXPECT_FALSE(GetQelBValue(TQelBFileName(TFileName("GameData:a/b.ndf")), untouched));
  EXPECT_TRUE(untouched.IsEmpty());
}

} // namespace
} // namespace Qelvane
