#include "reflection/ndf/NdfBinWriter.h"
#include "core/files/FileExceptions.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "reflection/ndf/NdfBinTrie.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/tests/NdfBinTestSupport.h"
#include "reflection/tests/NdfDatabaseFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

const std::vector<std::string> kNdfWriterSectionOrder = {"OBJE", "TOPO", "CHNK", "CLAS", "PROP",
                                                         "STRG", "TRAN", "IMPR", "EXPR"};

refptr<TNdfTestValues> NewNdfValues() {
  return refptr<TNdfTestValues>(
      static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
}

class NdfBinWriterRecords : public NdfDatabaseFixture {
protected:
  TWrittenNdfBin WriteRoots(std::initializer_list<TBaseClass *> roots) {
    TNdfBinWriter writer;
    for (TBaseClass *root : roots) {
      writer.AddObject(root, TNdfName());
    }
    return WriteNdfBin(writer);
  }
};

TEST_F(NdfBinWriterRecords, AnEmptyWriterGivesTheNineSectionsWithOneEmptyChunk) {
  TNdfBinWriter writer;
  const TWrittenNdfBin file = WriteNdfBin(writer);
  EXPECT_EQ(file.Order, kNdfWriterSectionOrder);
  EXPECT_EQ(file["CHNK"], TByteString(TBytes().U32(0).U32(0)));
  for (const char *tag : {"OBJE", "TOPO", "CLAS", "PROP", "STRG", "TRAN", "IMPR", "EXPR"}) {
    EXPECT_TRUE(file[tag].empty()) << tag;
  }
  EXPECT_EQ(file.Flags, 0u);
}

TEST_F(NdfBinWriterRecords, AnAllDefaultObjectIsItsClassIndexAndTheEndMarker) {
  refptr<TNdfTestLink> link = NewLink(0);
  const TWrittenNdfBin file = WriteRoots({link.Get()});
  EXPECT_EQ(file["OBJE"], TByteString(TBytes().U32(0).U32(0xABABABABu)));
  EXPECT_EQ(file["CLAS"], TByteString(TBytes().Name("TNdfTestLink")));
  EXPECT_TRUE(file["PROP"].empty());
  EXPECT_EQ(file["TOPO"], TByteString(TBytes().U32(0)));
  EXPECT_EQ(file["CHNK"], TByteString(TBytes().U32(0).U32(1)));
}

// One property of TNdfTestValues set away from its default, and its typed value in the record.
struct TNdfValueCase {
  const char *Property;
  std::function<void(TNdfTestValues &)> Set;
  TByteString TypedValue;
};

TEST_F(NdfBinWriterRecords, EachValueTypeIsWrittenAsItsCodeAndPayload) {
  static TClassWithVirtualDestructor native;
  const std::uint8_t raw[] = {1, 2, 3};
  std::vector<TNdfValueCase> cases = {
      {"Flag", [](TNdfTestValues &v) { v.Flag = true; }, TBytes().U32(0).U8(1)},
      {"Byte", [](TNdfTestValues &v) { v.Byte = 0xFE; }, TBytes().U32(1).U8(0xFE)},
      {"Int", [](TNdfTestValues &v) { v.Int = -2; }, TBytes().U32(2).U32(0xFFFFFFFEu)},
      {"Unsigned", [](TNdfTestValues &v) { v.Unsigned = 0x01020304u; },
       TBytes().U32(3).U8(4).U8(3).U8(2).U8(1)},
      {"Long", [](TNdfTestValues &v) { v.Long = -3; }, TBytes().U32(4).U64(0xFFFFFFFFFFFFFFFDull)},
      {"Float", [](TNdfTestValues &v) { v.Float = 1.5f; }, TBytes().U32(5).U32(0x3FC00000u)},
      {"Double", [](TNdfTestValues &v) { v.Double = -2.0; },
       TBytes().U32(6).U64(0xC000000000000000ull)},
      {"Text", [](TNdfTestValues &v) { v.Text = "abc"; }, TBytes().U32(7).U32(0)},
      // A name member is a string for the reflection.
      {"Path", [](TNdfTestValues &v) { v.Path = TNdfName("$/A/B.Ref"); }, TBytes().U32(7).U32(0)},
      {"WideText", [](TNdfTestValues &v) { v.WideText = u"h\u00E9"; },
       TBytes().U32(8).U32(4).U16(0x68).U16(0xE9)},
      {"Kind", [](TNdfTestValues &v) { v.Kind = TNdfTestLink::StaticMetaClass(); },
       TBytes().U32(10).U32(1)},
      {"Float3",
       [](TNdfTestValues &v) {
         v.Float3 = {1.0f, 2.0f, 3.0f};
       },
       TBytes().U32(11).F32(1.0f).F32(2.0f).F32(3.0f)},
      {"Float4",
       [](TNdfTestValues &v) {
         v.Float4 = {1.0f, 2.0f, 3.0f, 4.0f};
       },
       TBytes().U32(12).F32(1.0f).F32(2.0f).F32(3.0f).F32(4.0f)},
      {"Color",
       [](TNdfTestValues &v) {
         v.Color = ColorBGRA{1, 2, 3, 4};
       },
       TBytes().U32(13).U8(1).U8(2).U8(3).U8(4)},
      {"Integers3",
       [](TNdfTestValues &v) {
         v.Integers3 = {1, -1, 2};
       },
       TBytes().U32(14).U32(1).U32(0xFFFFFFFFu).U32(2)},
      {"Numbers",
       [](TNdfTestValues &v) {
         v.Numbers = {5, 6};
       },
       TBytes().U32(17).U32(2).U32(2).U32(5).U32(2).U32(6)},
      {"Weights", [](TNdfTestValues &v) { v.Weights.FindOrInsert(1).Item->second = 0.5f; },
       TBytes().U32(18).U32(1).U32(2).U32(1).U32(5).F32(0.5f)},
      {"ULong", [](TNdfTestValues &v) { v.ULong = 0x0102030405060708ull; },
       TBytes().U32(19).U64(0x0102030405060708ull)},
      {"Raw", [&raw](TNdfTestValues &v) { v.Raw.Assign(raw, 3); },
       TBytes().U32(20).U32(3).U8(1).U8(2).U8(3)},
      {"Short", [](TNdfTestValues &v) { v.Short = -2; }, TBytes().U32(24).U16(0xFFFE)},
      {"UShort", [](TNdfTestValues &v) { v.UShort = 0xBEEF; }, TBytes().U32(25).U8(0xEF).U8(0xBE)},
      {"Guid", [](TNdfTestValues &v) { v.Guid = TGUID(1, 2, 3, 4); },
       TBytes().U32(26).U32(1).U32(2).U32(3).U32(4)},
      {"File", [](TNdfTestValues &v) { v.File = TFileName("a\\b.ndf"); }, TBytes().U32(28).U32(0)},
      {"Token",
       [](TNdfTestValues &v) { v.Token = TLocalisationToken::FromValue(0x0102030405060708ull); },
       TBytes().U32(29).U64(0x0102030405060708ull)},
      {"Packed", [&raw](TNdfTestValues &v) { v.Packed.Assign(raw, 3, false); },
       TBytes().U32(30).U32(3).U8(0).U8(1).U8(2).U8(3)},
      {"Packed", [&raw](TNdfTestValues &v) { v.Packed.Assign(raw, 2, true); },
       TBytes().U32(30).U32(2).U8(1).U8(1).U8(2)},
      {"Integers2",
       [](TNdfTestValues &v) {
         v.Integers2 = {7, 8};
       },
       TBytes().U32(31).U32(7).U32(8)},
      {"Integers4",
       [](TNdfTestValues &v) {
         v.Integers4 = {1, 2, 3, 4};
       },
       TBytes().U32(32).U32(1).U32(2).U32(3).U32(4)},
      {"Float2",
       [](TNdfTestValues &v) {
         v.Float2 = {0.5f, -1.0f};
       },
       TBytes().U32(33).F32(0.5f).F32(-1.0f)},
      {"Range",
       [](TNdfTestValues &v) {
         v.Range = {7, 8};
       },
       TBytes().U32(34).U32(2).U32(7).U32(2).U32(8)},
      // Pointers carry no payload: the code alone.
      {"Native", [](TNdfTestValues &v) { v.Native = &native; }, TBytes().U32(21)},
      // A null reference, here inside a list.
      {"Links", [](TNdfTestValues &v) { v.Links.push_back(refptr<TBaseClass>()); },
       TBytes().U32(17).U32(1).U32(9).U32(0xBBBBBBBBu).U32(0xFFFFFFFFu).U32(0xFFFFFFFFu)},
      // A null meta-class has no class index.
      {"Kinds", [](TNdfTestValues &v) { v.Kinds.push_back(nullptr); },
       TBytes().U32(17).U32(1).U32(10).U32(0xFFFFFFFFu)},
      // An empty wide string is its code and a count of 0.
      {"Titles", [](TNdfTestValues &v) { v.Titles.push_back(TQelString<char16_t>()); },
       TBytes().U32(17).U32(1).U32(8).U32(0)},
  };
  TBytes matrix;
  matrix.U32(15);
  for (int i = 0; i < 16; ++i) {
    matrix.F32(float(i + 1));
  }
  cases.push_back({"Matrix",
                   [](TNdfTestValues &v) {
                     for (int i = 0; i < 16; ++i) {
                       v.Matrix.m[i / 4][i % 4] = float(i + 1);
                     }
                   },
                   matrix});
  TBytes digest;
  digest.U32(37);
  for (std::uint8_t i = 0; i < 16; ++i) {
    digest.U8(i + 1);
  }
  cases.push_back({"Digest",
                   [](TNdfTestValues &v) {
                     for (std::uint8_t i = 0; i < 16; ++i) {
                       v.Digest.Bytes[i] = i + 1;
                     }
                   },
                   digest});

  for (const TNdfValueCase &test : cases) {
    refptr<TNdfTestValues> values = NewNdfValues();
    test.Set(*values);
    const TWrittenNdfBin file = WriteRoots({values.Get()});
    TBytes expected;
    expected.U32(0).U32(0).Raw(test.TypedValue.data(), test.TypedValue.size()).U32(0xABABABABu);
    EXPECT_EQ(file["OBJE"], expected.Value) << test.Property;
    EXPECT_EQ(file["PROP"], TByteString(TBytes().Name(test.Property).U32(0))) << test.Property;
  }
}

TEST_F(NdfBinWriterRecords, DefaultsAreLeftOutUnlessKeptExplicitly) {
  // -0.0 equals the default, NaN does not; an explicit default is written, for a scalar as for a
  // list.
  refptr<TNdfTestValues> values = NewNdfValues();
  values->Float = -0.0f;
  values->Double = std::numeric_limits<double>::quiet_NaN();
  const TMetaClass &metaClass = *TNdfTestValues::StaticMetaClass();
  TNdfBinWriter writer;
  writer.KeepExplicitValue(*values, *metaClass.FindProperty(TPropertyNameToken("Int")));
  writer.KeepExplicitValue(*values, *metaClass.FindProperty(TPropertyNameToken("Numbers")));
  writer.AddObject(values.Get(), TNdfName());
  const TWrittenNdfBin file = WriteNdfBin(writer);
  EXPECT_EQ(file["OBJE"], TByteString(TBytes()
                                          .U32(0)
                                          .U32(0)
                                          .U32(2)
                                          .U32(0)
                                          .U32(1)
                                          .U32(6)
                                          .F64(values->Double)
                                          .U32(2)
                                          .U32(17)
                                          .U32(0)
                                          .U32(0xABABABABu)));
  EXPECT_EQ(file["PROP"],
            TByteString(
                TBytes().Name("Int").U32(0).Name("Double").U32(0).Name("Numbers").U32(0)));
}

TEST_F(NdfBinWriterRecords, StringsAndFileNamesAreStoredOnceInTheStringTable) {
  refptr<TNdfTestValues> values = NewNdfValues();
  refptr<TNdfTestLink> link = NewLink(0);
  values->Text = "shared";
  values->OtherText = "shared";
  values->File = TFileName("a\\b.ndf");
  values->Object = link;
  link->Label = "shared";
  const TWrittenNdfBin file = WriteRoots({values.Get()});
  EXPECT_EQ(file["STRG"],
            TByteString(TBytes().Name("shared").Name(TFileName("a\\b.ndf").ToString().c_str())));
  EXPECT_EQ(file["CLAS"], TByteString(TBytes().Name("TNdfTestValues").Name("TNdfTestLink")));
  // Properties in registration order, each with the class it is written for.
  EXPECT_EQ(file["PROP"], TByteString(TBytes()
                                          .Name("Text")
                                          .U32(0)
                                          .Name("OtherText")
                                          .U32(0)
                                          .Name("Object")
                                          .U32(0)
                                          .Name("File")
                                          .U32(0)
                                          .Name("Label")
                                          .U32(1)));
  EXPECT_EQ(file["OBJE"], TByteString(TBytes()
                                          .U32(0)
                                          .U32(0)
                                          .U32(7)
                                          .U32(0)
                                          .U32(1)
                                          .U32(7)
                                          .U32(0)
                                          .U32(2)
                                          .U32(9)
                                          .U32(0xBBBBBBBBu)
                                          .U32(1)
                                          .U32(1)
                                          .U32(3)
                                          .U32(28)
                                          .U32(1)
                                          .U32(0xABABABABu)
                                          .U32(1)
                                          .U32(4)
                                          .U32(7)
                                          .U32(0)
                                          .U32(0xABABABABu)));
}

TEST_F(NdfBinWriterRecords, ARootReferencedByAnotherRootIsWrittenOnce) {
  refptr<TNdfTestLink> a = NewLink(1);
  refptr<TNdfTestLink> b = NewLink(2);
  a->Ref = b;
  TNdfBinWriter writer;
  writer.AddObject(b.Get(), TNdfName());
  writer.AddObject(a.Get(), TNdfName());
  writer.AddObject(b.Get(), TNdfName());
  const TWrittenNdfBin file = WriteNdfBin(writer);
  EXPECT_EQ(file["TOPO"], TByteString(TBytes().U32(0).U32(1)));
  EXPECT_EQ(file["CHNK"], TByteString(TBytes().U32(0).U32(2)));
  // Record 0 is b (Value 2), record 1 is a (Ref to record 0, Value 1).
  EXPECT_EQ(file["OBJE"], TByteString(TBytes()
                                          .U32(0)
                                          .U32(0)
                                          .U32(2)
                                          .U32(2)
                                          .U32(0xABABABABu)
                                          .U32(0)
                                          .U32(1)
                                          .U32(9)
                                          .U32(0xBBBBBBBBu)
                                          .U32(0)
                                          .U32(0)
                                          .U32(0)
                                          .U32(2)
                                          .U32(1)
                                          .U32(0xABABABABu)));
  a->Ref = nullptr;
}

TEST_F(NdfBinWriterRecords, ACycleIsWrittenBreadthFirstWithEachObjectOnce) {
  refptr<TNdfTestLink> a = NewLink(0);
  refptr<TNdfTestLink> b = NewLink(0);
  refptr<TNdfTestLink> c = NewLink(0);
  a->Ref = b;
  b->Ref = c;
  c->Ref = a;
  TNdfBinWriter writer;
  writer.AddObject(a.Get(), TNdfName());
  EXPECT_EQ(writer.GetObjectCount(), 3u);
  const TWrittenNdfBin file = WriteNdfBin(writer);
  TBytes expected;
  for (std::uint32_t target : {1u, 2u, 0u}) {
    expected.U32(0).U32(0).U32(9).U32(0xBBBBBBBBu).U32(target).U32(0).U32(0xABABABABu);
  }
  EXPECT_EQ(file["OBJE"], expected.Value);
  EXPECT_EQ(file["TOPO"], TByteString(TBytes().U32(0)));
  EXPECT_EQ(file["CHNK"], TByteString(TBytes().U32(0).U32(3)));
  c->Ref = nullptr;
}

TEST_F(NdfBinWriterRecords, ReferencesToExportedObjectsAreImportsEvenForRoots) {
  refptr<TNdfTestLink> library = NewLink(5);
  refptr<TNdfTestLink> user = NewLink(0);
  user->Ref = library;
  Database->Add(TNdfName("$/Lib/X"), library.Get());
  TNdfBinWriter writer;
  writer.AddObject(library.Get(), TNdfName());
  writer.AddObject(user.Get(), TNdfName("Saved/User"));
  const TWrittenNdfBin file = WriteNdfBin(writer);
  EXPECT_EQ(file.Order, kNdfWriterSectionOrder);
  EXPECT_EQ(file["OBJE"], TByteString(TBytes()
                                          .U32(0)
                                          .U32(0)
                                          .U32(2)
                                          .U32(5)
                                          .U32(0xABABABABu)
                                          .U32(0)
                                          .U32(1)
                                          .U32(9)
                                          .U32(0xAAAAAAAAu)
                                          .U32(0)
                                          .U32(0xABABABABu)));
  // Import segments first ("$" is entry 0), then the export's new segments.
  EXPECT_EQ(file["TRAN"],
            TByteString(TBytes().Name("$").Name("Lib").Name("X").Name("Saved").Name("User")));
  const evector<TClassNameToken> segments = ReadSegmentTokens(file["TRAN"]);
  NdfBin::TTrieNames importNames;
  ASSERT_TRUE(
      NdfBin::ReadTrieNames(file["IMPR"].data(), file["IMPR"].size(), segments, importNames));
  ASSERT_EQ(importNames.size(), 1u);
  EXPECT_EQ(importNames[0].first, TNdfName("$/Lib/X"));
  EXPECT_EQ(importNames[0].second, 0u);
  NdfBin::TTrieNames exportNames;
  ASSERT_TRUE(
      NdfBin::ReadTrieNames(file["EXPR"].data(), file["EXPR"].size(), segments, exportNames));
  ASSERT_EQ(exportNames.size(), 1u);
  EXPECT_EQ(exportNames[0].first, TNdfName("$/Saved/User"));
  EXPECT_EQ(exportNames[0].second, 1u);
  // A segment index past "TRAN" is refused.
  EXPECT_FALSE(NdfBin::ReadTrieNames(file["EXPR"].data(), file["EXPR"].size(),
                                     evector<TClassNameToken>{segments[0]}, exportNames));
  EXPECT_TRUE(exportNames.empty());

  NdfBin::TTrieEntries imports;
  ASSERT_TRUE(NdfBin::ReadTrie(file["IMPR"].data(), file["IMPR"].size(), imports));
  ASSERT_EQ(imports.size(), 1u);
  EXPECT_EQ(imports[0].Segments, (TContiguousVectorWithInSituStorage<std::uint32_t, 8>{0, 1, 2}));
  EXPECT_EQ(imports[0].Value, 0u);
  NdfBin::TTrieEntries exports;
  ASSERT_TRUE(NdfBin::ReadTrie(file["EXPR"].data(), file["EXPR"].size(), exports));
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0].Segments, (TContiguousVectorWithInSituStorage<std::uint32_t, 8>{0, 3, 4}));
  EXPECT_EQ(exports[0].Value, 1u);
  user->Ref = nullptr;
}

TEST_F(NdfBinWriterRecords, AForbiddenClassIsReportedAndWrittenAllTheSame) {
  refptr<TBaseClass> forbidden(TNdfTestForbidden::CreateInstanceOfClass());
  TNdfBinWriter writer;
  writer.ForbidClass(TClassNameToken("TNdfTestForbidden"));
  TestSupport::MessageBoxCapture boxes;
  writer.AddObject(forbidden.Get(), TNdfName());
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text,
            u"Serializing an objet of type \"TNdfTestForbidden\" is forbidden in this NDFBin!");
  EXPECT_EQ(requests[0].caption, u"Quit game ?");
  const TWrittenNdfBin file = WriteNdfBin(writer);
  EXPECT_EQ(file["OBJE"], TByteString(TBytes().U32(0).U32(0xABABABABu)));
  EXPECT_EQ(file["CLAS"], TByteString(TBytes().Name("TNdfTestForbidden")));
}

TEST_F(NdfBinWriterRecords, NamesGoToTheExportTrie) {
  refptr<TNdfTestLink> a = NewLink(1);
  refptr<TNdfTestLink> b = NewLink(2);
  refptr<TNdfTestLink> c = NewLink(3);
  TNdfBinWriter writer;
  writer.AddObject(b.Get(), TNdfName("$/A/B"));
  writer.AddObject(nullptr, TNdfName("$/D"));
  writer.AddObject(a.Get(), TNdfName("$/A"));
  writer.AddObject(c.Get(), TNdfName("$/A/C"));
  // A second name for an object, and an object for a name already taken, are ignored.
  writer.AddObject(a.Get(), TNdfName("$/Other"));
  writer.AddObject(c.Get(), TNdfName("$/A/B"));
  const TWrittenNdfBin file = WriteNdfBin(writer);
  EXPECT_TRUE(file["IMPR"].empty());
  EXPECT_EQ(file["TRAN"], TByteString(TBytes().Name("$").Name("A").Name("B").Name("D").Name("C")));
  // Root ($, no value, children A and D), A (value 1, children B and C), B (0), C (2), D (none).
  TBytes expected;
  expected.U32(0).U32(0xFFFFFFFFu).U32(2).U32(8).U32(52);
  expected.U32(1).U32(1).U32(2).U32(8).U32(20); // A at 20, its offsets at 32
  expected.U32(2).U32(0).U32(0);                // B at 40
  expected.U32(4).U32(2).U32(0);                // C at 52
  expected.U32(3).U32(0xFFFFFFFFu).U32(0);      // D at 64
  EXPECT_EQ(file["EXPR"], expected.Value);

  NdfBin::TTrieNames names;
  ASSERT_TRUE(NdfBin::ReadTrieNames(file["EXPR"].data(), file["EXPR"].size(),
                                    ReadSegmentTokens(file["TRAN"]), names));
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0].first, TNdfName("$/A"));
  EXPECT_EQ(names[1].first, TNdfName("$/A/B"));
  EXPECT_EQ(names[2].first, TNdfName("$/A/C"));
  EXPECT_EQ(names[3].first, TNdfName("$/D"));

  NdfBin::TTrieEntries exports;
  ASSERT_TRUE(NdfBin::ReadTrie(file["EXPR"].data(), file["EXPR"].size(), exports));
  ASSERT_EQ(exports.size(), 4u);
  using TSegments = TContiguousVectorWithInSituStorage<std::uint32_t, 8>;
  EXPECT_EQ(exports[0].Segments, (TSegments{0, 1}));
  EXPECT_EQ(exports[0].Value, 1u);
  EXPECT_EQ(exports[1].Segments, (TSegments{0, 1, 2}));
  EXPECT_EQ(exports[1].Value, 0u);
  EXPECT_EQ(exports[2].Segments, (TSegments{0, 1, 4}));
  EXPECT_EQ(exports[2].Value, 2u);
  EXPECT_EQ(exports[3].Segments, (TSegments{0, 3}));
  EXPECT_EQ(exports[3].Value, 0xFFFFFFFFu);
}

TEST_F(NdfBinWriterRecords, TheSameGraphGivesTheSameBytesAndCompressionKeepsThem) {
  const auto write = [this](bool compress) {
    refptr<TNdfTestLink> library = NewLink(5);
    Database->Add(TNdfName("$/Lib/Y"), library.Get());
    refptr<TNdfTestValues> values = NewNdfValues();
    values->Text = "text";
    values->Object = library;
    values->Links.push_back(refptr<TBaseClass>(NewLink(6).Get()));
    TNdfBinWriter writer;
    writer.AddObject(values.Get(), TNdfName("$/Saved/Values"));
    return WriteNdfBin(writer, compress);
  };
  const TWrittenNdfBin first = write(false);
  const TWrittenNdfBin second = write(false);
  const TWrittenNdfBin compressed = write(true);
  EXPECT_EQ(first.Sections, second.Sections);
  EXPECT_EQ(first.Sections, compressed.Sections);
  EXPECT_NE(compressed.Flags & kContainerCompressedFlag, 0);
}

TEST(NdfBinTrie, TheReaderRefusesNodesAndOffsetsOutsideTheTrie) {
  struct TCase {
    const char *What;
    TByteString Bytes;
  };
  const TCase malformed[] = {
      {"a node cut short", TBytes().U32(0).U32(1)},
      {"more children than offset words", TBytes().U32(0).U32(0xFFFFFFFFu).U32(5).U32(12)},
      {"an offset into its own offset table", TBytes().U32(0).U32(0xFFFFFFFFu).U32(1).U32(0)},
      {"an offset past the end", TBytes().U32(0).U32(0xFFFFFFFFu).U32(1).U32(100)},
      {"a child cut short", TBytes().U32(0).U32(0xFFFFFFFFu).U32(1).U32(4).U32(1).U32(2)},
  };
  for (const TCase &test : malformed) {
    NdfBin::TTrieEntries entries;
    entries.emplace_back();
    EXPECT_FALSE(NdfBin::ReadTrie(test.Bytes.data(), test.Bytes.size(), entries)) << test.What;
    EXPECT_TRUE(entries.empty()) << test.What;
  }
  NdfBin::TTrieEntries entries;
  EXPECT_TRUE(NdfBin::ReadTrie(nullptr, 0, entries));
  EXPECT_TRUE(entries.empty());
  const TByteString single = TBytes().U32(0).U32(7).U32(0);
  ASSERT_TRUE(NdfBin::ReadTrie(single.data(), single.size(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Segments, (TContiguousVectorWithInSituStorage<std::uint32_t, 8>{0}));
  EXPECT_EQ(entries[0].Value, 7u);
}

class NdfBinWriterFiles : public NdfDatabaseFixture {
protected:
  TestSupport::TemporaryFolder Temporary;
};

TEST_F(NdfBinWriterFiles, WriteToFileSavesTheSameBytesOrThrows) {
  refptr<TNdfTestLink> link = NewLink(4);
  TNdfBinWriter writer;
  writer.AddObject(link.Get(), TNdfName());
  ASSERT_EQ(TVirtualFileSystem::GetInstance(), nullptr);
  try {
    writer.WriteToFile(TFileName("Saves:profile.ndfbin"), false);
    ADD_FAILURE() << "saving without a file system succeeded";
  } catch (const EFileException &failure) {
    EXPECT_EQ(std::string(failure.what()).rfind("Unable to save file : ", 0), 0u) << failure.what();
  }

  auto *fileSystem = new TVirtualFileSystem();
  fileSystem->Mount(TMountAliasToken("Saves"),
                    new TFileSystemComponentRealDisk(Temporary.Path().c_str(), true));
  writer.WriteToFile(TFileName("Saves:profile.ndfbin"), true);
  delete fileSystem;
  refptr<TMemoryStream> expected(new TMemoryStream());
  writer.Write(*expected, true);
  const std::string saved = Temporary.ReadFile("profile.ndfbin");
  ASSERT_EQ(saved.size(), expected->GetSize());
  EXPECT_EQ(std::memcmp(saved.data(), expected->GetData(), saved.size()), 0);
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
