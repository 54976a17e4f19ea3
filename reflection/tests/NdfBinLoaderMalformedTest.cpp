#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/tests/NdfBinLoadSupport.h"
#include "reflection/tests/NdfDatabaseFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {

class NdfBinLoaderMalformed : public NdfDatabaseFixture {
protected:
  // One link (Value 1, Label "x") referring to a second (Value 2), exported as "$/A/B".
  TWrittenNdfBin WriteLinks() {
    refptr<TNdfTestLink> first = NewLink(1), second = NewLink(2);
    first->Label = "x";
    first->Ref = second;
    TNdfBinWriter writer;
    writer.AddObject(first.Get(), TNdfName("$/A/B"));
    return WriteNdfBin(writer);
  }
  // The error box's text of a load that must fail.
  static std::u16string FailedLoad(const TWrittenNdfBin &file) {
    refptr<TMemoryStream> stream = BuildNdfBin(file);
    const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
    EXPECT_FALSE(result.Loaded);
    EXPECT_TRUE(result.Objects.empty());
    const std::vector<std::u16string> errors = result.Texts(u"Quit game ?");
    return errors.size() == 1 ? errors[0] : u"";
  }
};

// Record 0 of WriteLinks: class 0, "Ref" 9 BBBBBBBB 1 0, "Value" 2 1, "Label" 7 0, end.
constexpr std::size_t kNdfMalformedRefObject = 16;
constexpr std::size_t kNdfMalformedRefClass = 20;
constexpr std::size_t kNdfMalformedLabelIndex = 44;

TEST_F(NdfBinLoaderMalformed, BadIndicesLengthsAndOffsetsFailTheLoadNamingTheSection) {
  const TWrittenNdfBin good = WriteLinks();
  ASSERT_EQ(SectionU32(good["OBJE"], kNdfMalformedRefObject), 1u);
  ASSERT_EQ(SectionU32(good["OBJE"], kNdfMalformedLabelIndex - 4), 7u);
  {
    refptr<TMemoryStream> stream = BuildNdfBin(good);
    ASSERT_TRUE(LoadNdfBinForTest(*stream).Loaded);
  }
  struct TCase {
    const char *Name;
    std::function<void(TWrittenNdfBin &)> Damage;
    std::u16string Expected;
  };
  const std::string longName(300, 'A');
  const std::vector<TCase> cases = {
      {"class name of 300 bytes", [&](TWrittenNdfBin &f) { f.Sections["CLAS"] = NameEntries({longName}); },
       u"NDFBin : section CLAS : name longer than 260 bytes at offset 0"},
      {"property name of 300 bytes",
       [&](TWrittenNdfBin &f) { f.Sections["PROP"] = TBytes().Name(longName).U32(0); },
       u"NDFBin : section PROP : name longer than 260 bytes at offset 0"},
      {"segment of 300 bytes", [&](TWrittenNdfBin &f) { f.Sections["TRAN"] = NameEntries({"$", longName}); },
       u"NDFBin : section TRAN : name longer than 260 bytes at offset 5"},
      {"name entry past the section",
       [](TWrittenNdfBin &f) { f.Sections["CLAS"] = TBytes().U32(20).Raw("TNdf", 4); },
       u"NDFBin : section CLAS : read past the end at offset 4"},
      {"property of a class past CLAS",
       [](TWrittenNdfBin &f) { f.Sections["PROP"] = TBytes().Name("Ref").U32(5); },
       u"NDFBin : section PROP : class index 5"},
      {"string index past STRG",
       [](TWrittenNdfBin &f) { PatchU32(f.Sections["OBJE"], kNdfMalformedLabelIndex, 9); },
       u"NDFBin : section OBJE : string index 9"},
      {"reference past the objects",
       [](TWrittenNdfBin &f) { PatchU32(f.Sections["OBJE"], kNdfMalformedRefObject, 2); },
       u"NDFBin : section OBJE : referenced object index 2"},
      {"reference of a class past CLAS",
       [](TWrittenNdfBin &f) { PatchU32(f.Sections["OBJE"], kNdfMalformedRefClass, 3); },
       u"NDFBin : section OBJE : referenced class index 3"},
      {"import index past the imports",
       [](TWrittenNdfBin &f) {
         PatchU32(f.Sections["OBJE"], kNdfMalformedRefObject - 4, NdfBin::kImportReference);
       },
       u"NDFBin : section OBJE : import index 1"},
      {"top-level object past the objects",
       [](TWrittenNdfBin &f) { f.Sections["TOPO"] = TBytes().U32(0).U32(2); },
       u"NDFBin : section TOPO : object index 2"},
      {"more objects than OBJE holds",
       [](TWrittenNdfBin &f) { f.Sections["CHNK"] = TBytes().U32(0).U32(0xFFFFFFF0u); },
       u"NDFBin : section CHNK : object count beyond the object records 4294967280"},
      {"record cut short",
       [](TWrittenNdfBin &f) { f.Sections["OBJE"].resize(f["OBJE"].size() - 6); },
       u"NDFBin : section OBJE : read past the end at offset"},
      {"child offset pointing back",
       [](TWrittenNdfBin &f) {
         // Root "$" with one child whose offset is 0: its own offset word.
         f.Sections["EXPR"] = TBytes().U32(0).U32(NdfBin::kNoIndex).U32(1).U32(0);
       },
       u"NDFBin : section EXPR : malformed trie of size 16"},
      {"child offset past the trie",
       [](TWrittenNdfBin &f) {
         f.Sections["IMPR"] = TBytes().U32(0).U32(NdfBin::kNoIndex).U32(1).U32(64);
       },
       u"NDFBin : section IMPR : malformed trie of size 16"},
      {"names deeper than the object database",
       [](TWrittenNdfBin &f) { f.Sections["IMPR"] = ChainTrie(257, 1, 0); },
       u"NDFBin : section IMPR : name deeper than the object database's 256 levels at offset "
       u"4096"},
      {"exported names deeper than the object database",
       [](TWrittenNdfBin &f) { f.Sections["EXPR"] = ChainTrie(300, 1, 0); },
       u"NDFBin : section EXPR : name deeper than the object database's 256 levels at offset "
       u"4096"},
      {"odd wide string",
       [](TWrittenNdfBin &f) {
         TByteString &objects = f.Sections["OBJE"];
         PatchU32(objects, kNdfMalformedLabelIndex - 4, 8);
         PatchU32(objects, kNdfMalformedLabelIndex, 3);
       },
       u"NDFBin : section OBJE : odd wide string byte count 3"},
  };
  for (const TCase &test : cases) {
    TWrittenNdfBin file = good;
    test.Damage(file);
    const std::u16string error = FailedLoad(file);
    const std::u16string expected = u"Error loading ndfbin file \"t.ndfbin\": " + test.Expected;
    EXPECT_EQ(error.substr(0, expected.size()), expected) << test.Name;
  }
}

TEST_F(NdfBinLoaderMalformed, ARecordOfAnotherClassThanItsForwardReferenceKeepsTheObjectIntact) {
  // Record 0 refers to object 1 as a TNdfTestValues; record 1 says TNdfTestLink.
  refptr<TNdfTestLink> first = NewLink(1), second = NewLink(2);
  first->Ref = second;
  second->Label = "must not be written into a TNdfTestValues";
  refptr<TNdfTestValues> values(
      static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
  TNdfBinWriter writer;
  writer.AddObject(first.Get(), TNdfName());
  writer.AddObject(values.Get(), TNdfName());
  values->Int = 1;
  TWrittenNdfBin file = WriteNdfBin(writer);
  ASSERT_EQ(SectionU32(file["OBJE"], kNdfMalformedRefObject), 1u);
  PatchU32(file.Sections["OBJE"], kNdfMalformedRefClass, 1);
  ASSERT_EQ(ReadNameEntries(file["CLAS"])[1], "TNdfTestValues");
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Loaded);
  EXPECT_EQ(result.Texts(u"Info"),
            std::vector<std::u16string>{
                u"Object number 1 was referenced with another class than its class index number "
                u"0 in file t.ndfbin: its values are ignored"});
  auto *loaded = LoadedAs<TNdfTestLink>(result, 0);
  ASSERT_NE(loaded, nullptr);
  auto *created = dynamic_cast<TNdfTestValues *>(loaded->Ref.Get());
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->Text.empty());
  EXPECT_EQ(created->Int, 0);
}

TEST_F(NdfBinLoaderMalformed, ObjectRecordsStopAtTheObjectCountOfChunks) {
  refptr<TNdfTestLink> first = NewLink(1), second = NewLink(2);
  TNdfBinWriter writer;
  writer.AddObject(first.Get(), TNdfName());
  writer.AddObject(second.Get(), TNdfName());
  TWrittenNdfBin file = WriteNdfBin(writer);
  // "CHNK" says one object, "OBJE" holds two records and "TOPO" names one.
  file.Sections["CHNK"] = TBytes().U32(0).U32(1);
  file.Sections["TOPO"] = TBytes().U32(0);
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  std::vector<int> order;
  TNdfTestLink::LoadOrder = &order;
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  TNdfTestLink::LoadOrder = nullptr;
  EXPECT_TRUE(result.Loaded);
  ASSERT_EQ(result.Objects.size(), 1u);
  EXPECT_EQ(order, std::vector<int>{1});
}

TEST_F(NdfBinLoaderMalformed, ListsNestDeeperThan64Fail) {
  for (const std::uint32_t depth : {64u, 65u}) {
    TWrittenNdfBin file;
    file.Order = {"OBJE", "TOPO", "CHNK", "CLAS", "PROP", "STRG", "TRAN", "IMPR", "EXPR"};
    file.Sections["CLAS"] = NameEntries({"TNdfTestValues"});
    file.Sections["PROP"] = TBytes().Name("Numbers").U32(0);
    file.Sections["TOPO"] = TBytes().U32(0);
    file.Sections["CHNK"] = TBytes().U32(0).U32(1);
    TBytes objects;
    objects.U32(0).U32(0);
    for (std::uint32_t i = 0; i < depth; ++i) {
      objects.U32(17).U32(1);
    }
    objects.U32(2).U32(5).U32(NdfBin::kRecordEnd);
    file.Sections["OBJE"] = objects;
    for (const char *empty : {"STRG", "TRAN", "IMPR", "EXPR"}) {
      file.Sections[empty] = {};
    }
    refptr<TMemoryStream> stream = BuildNdfBin(file);
    const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
    EXPECT_EQ(result.Loaded, depth == 64) << depth;
    const std::vector<std::u16string> errors = result.Texts(u"Quit game ?");
    ASSERT_EQ(errors.size(), 1u) << depth;
    if (depth == 64) {
      // Loaded, but a list of lists is no list of ints.
      EXPECT_EQ(errors[0].find(u"Exception when assigning property <TNdfTestValues::Numbers>"),
                0u);
    } else {
      EXPECT_NE(errors[0].find(u"nested deeper than 64"), std::u16string::npos);
    }
  }
}

} // namespace Qelvane::RTTI::ReflectionTest
