// Text written by the engine's text writer compiles back into the same objects: every value the
// writer gives a text form survives, references keep their targets, and writing the loaded
// objects again gives the same text byte for byte.
#include "core/runtime/MD5Digest.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/TypeCodes.h"
#include "tools/ndfc/tests/NdfcTestSupport.h"

#include <cstdint>
#include <limits>

namespace Qelvane::NdfcTest {
namespace {

using NdfcRoundTrip = NdfcFixture;

refptr<TNdfcNode> NdfcRoundTripNode(int value, const char *label) {
  refptr<TNdfcNode> node(static_cast<TNdfcNode *>(TNdfcNode::CreateInstanceOfClass()));
  node->Value = value;
  node->Label = TQelString<char>(label);
  return node;
}

evector<int> NdfcRoundTripInts(std::initializer_list<int> values) {
  evector<int> list;
  for (const int value : values) {
    list.push_back(value);
  }
  return list;
}

// Every value with a text form, at the edges of its type where it has some.
refptr<TNdfcValues> NdfcRoundTripValues(TNdfcNode *target) {
  refptr<TNdfcValues> values(static_cast<TNdfcValues *>(TNdfcValues::CreateInstanceOfClass()));
  values->Flag = true;
  values->Byte = 255;
  values->Short = std::numeric_limits<std::int16_t>::min();
  values->UShort = std::numeric_limits<std::uint16_t>::max();
  values->Int = std::numeric_limits<std::int32_t>::min();
  values->Unsigned = std::numeric_limits<std::uint32_t>::max();
  values->Long = std::numeric_limits<std::int64_t>::min();
  values->ULong = std::numeric_limits<std::uint64_t>::max();
  values->Float = -1234.56f;
  values->Double = -1.0e308;
  values->Text = TQelString<char>("it's \"quoted\", \\ and\r\non two lines");
  values->WideText = TQelString<char16_t>(u"Gr\u00FC\u00DFe \u2713");
  values->File = TFileName("GameData:Units/Tank.ndf");
  values->Guid = TGUID(0x01234567u, 0x89ABCDEFu, 0xDEADBEEFu, 0x00FF00FFu);
  values->Digest = MD5Digest::FromText("0123456789abcdef0123456789ABCDEF");
  values->Token = TLocalisationToken("HELLO_1");
  values->Position = Vector3{1.5f, -2.25f, 100000.0f};
  refptr<TNdfcNode> inlined = NdfcRoundTripNode(3, "inline");
  inlined->Ref = refptr<RTTI::TBaseClass>(target);
  values->Object = refptr<RTTI::TBaseClass>(inlined.Get());
  values->Links.push_back(refptr<RTTI::TBaseClass>());
  values->Links.push_back(refptr<RTTI::TBaseClass>(NdfcRoundTripNode(4, "in a list").Get()));
  values->Links.push_back(refptr<RTTI::TBaseClass>(target));
  values->Grid.push_back(NdfcRoundTripInts({1, -2}));
  values->Grid.push_back(NdfcRoundTripInts({}));
  values->Grid.push_back(NdfcRoundTripInts({0}));
  values->Names.InsertNew(1, TQelString<char>("one"));
  values->Names.InsertNew(2, TQelString<char>("two"));
  return values;
}

TEST_F(NdfcRoundTrip, WrittenTextCompilesToEqualObjectsAndTheSameText) {
  refptr<TNdfcNode> target = NdfcRoundTripNode(7, "target");
  refptr<TNdfcValues> values = NdfcRoundTripValues(target.Get());
  refptr<TNdfcNode> unnamed = NdfcRoundTripNode(-1, "");
  Database->Add(TNdfName("$/Test/Target"), target.Get());
  const std::string text = WriteRoots(
      {{"$/Test/Target", target.Get()}, {"Values", values.Get()}, {"", unnamed.Get()}});

  const NdfcCompiled compiled = CompileText(text);
  ASSERT_TRUE(compiled.Succeeded) << compiled.Errors[0] << "\n" << text;
  // The originals leave the database: the loaded objects take their names.
  delete Database;
  Database = new TNdfDatabase();
  const evector<refptr<RTTI::TBaseClass>> loaded = Load(compiled.Binary);
  ASSERT_EQ(loaded.size(), 3u);
  auto *loadedTarget = dynamic_cast<TNdfcNode *>(loaded[0].Get());
  auto *loadedValues = dynamic_cast<TNdfcValues *>(loaded[1].Get());
  ASSERT_NE(loadedTarget, nullptr);
  ASSERT_NE(loadedValues, nullptr);
  EXPECT_EQ(loadedTarget->Value, 7);

  // Every property without object references equals the original's.
  for (const RTTI::TMetaClass::TPropertyEntry &entry :
       TNdfcValues::StaticMetaClass()->GetProperties()) {
    if (entry.Name == "Object" || entry.Name == "Links") {
      continue;
    }
    const RTTI::TAtomRef original = entry.Property->CreateAtom(*values);
    const RTTI::TAtomRef back = entry.Property->CreateAtom(*loadedValues);
    EXPECT_TRUE(original->Equals(*back)) << entry.Name.c_str();
  }
  EXPECT_EQ(loadedValues->ULong, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(loadedValues->Double, -1.0e308);
  EXPECT_EQ(loadedValues->WideText, values->WideText);
  // References: inline objects are new objects, exported ones are the loaded target.
  auto *inlined = dynamic_cast<TNdfcNode *>(loadedValues->Object.Get());
  ASSERT_NE(inlined, nullptr);
  EXPECT_EQ(inlined->Value, 3);
  EXPECT_EQ(inlined->Ref.Get(), loadedTarget);
  ASSERT_EQ(loadedValues->Links.size(), 3u);
  EXPECT_EQ(loadedValues->Links[0].Get(), nullptr);
  EXPECT_EQ(dynamic_cast<TNdfcNode *>(loadedValues->Links[1].Get())->Label, "in a list");
  EXPECT_EQ(loadedValues->Links[2].Get(), loadedTarget);
  EXPECT_TRUE(loadedTarget->IsExportedInNdfDatabase());

  EXPECT_EQ(WriteRoots({{"$/Test/Target", loaded[0].Get()},
                        {"Values", loaded[1].Get()},
                        {"", loaded[2].Get()}}),
            text);
}

TEST_F(NdfcRoundTrip, TheSameSourcesGiveTheSameBytes) {
  const std::string text = "A is TNdfcNode ( Ref = B Value = 1 )\r\n"
                           "B is TNdfcNode ( Ref = TNdfcNode ( Label = 'x' ) )\r\n"
                           "TNdfcValues ( Links = [ A, B, nil ] Names = MAP[ (3, 'c'), (1, 'a') ] )";
  const NdfcCompiled first = CompileText(text);
  const NdfcCompiled second = CompileText(text);
  ASSERT_TRUE(first.Succeeded);
  EXPECT_FALSE(first.Binary.empty());
  EXPECT_EQ(first.Binary, second.Binary);
}

} // namespace
} // namespace Qelvane::NdfcTest
