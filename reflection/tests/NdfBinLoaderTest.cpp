#include "core/math/Color.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "reflection/ndf/FileDependency.h"
#include "reflection/ndf/FileDependencyList.h"
#include "reflection/ndf/NDFBinLowLevelLoader.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/TypeCodes.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/tests/NdfBinLoadSupport.h"
#include "reflection/tests/NdfDatabaseFixture.h"

#include <gtest/gtest.h>

namespace Qelvane::RTTI::ReflectionTest {

class NdfBinLoaderRoundTrip : public NdfDatabaseFixture {
protected:
  static refptr<TNdfTestValues> NewValues() {
    return refptr<TNdfTestValues>(
        static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
  }
  // Every value type the format gives a payload, none at its default.
  static void FillValues(TNdfTestValues &v, TBaseClass *target) {
    const std::uint8_t raw[] = {1, 2, 3};
    v.Flag = true;
    v.Byte = 0xFE;
    v.Int = -2;
    v.Unsigned = 0x01020304u;
    v.Long = -3;
    v.Float = 1.5f;
    v.Double = -2.25;
    v.Text = "abc";
    v.OtherText = "";
    v.WideText = u"h\u00E9";
    v.Object = target;
    v.Kind = TNdfTestLink::StaticMetaClass();
    v.Float3 = {1.0f, 2.0f, 3.0f};
    v.Float4 = {1.0f, 2.0f, 3.0f, 4.0f};
    v.Color = ColorBGRA{1, 2, 3, 4};
    v.Integers3 = {1, -1, 2};
    for (int i = 0; i < 16; ++i) {
      v.Matrix.m[i / 4][i % 4] = float(i + 1);
    }
    v.Numbers = {5, 6, 7};
    v.Weights.FindOrInsert(1).Item->second = 0.5f;
    v.Weights.FindOrInsert(-4).Item->second = 2.0f;
    v.ULong = 0x0102030405060708ull;
    v.Raw.Assign(raw, 3);
    v.Short = -2;
    v.UShort = 0xBEEF;
    v.Guid = TGUID(1, 2, 3, 4);
    v.File = TFileName("a\\b.ndf");
    v.Token = TLocalisationToken::FromValue(0x0102030405060708ull);
    v.Packed.Assign(raw, 2, true);
    v.Integers2 = {7, 8};
    v.Integers4 = {1, 2, 3, 4};
    v.Float2 = {0.5f, -1.0f};
    v.Range = {7, -8};
    for (std::uint8_t i = 0; i < 16; ++i) {
      v.Digest.Bytes[i] = i + 1;
    }
    v.Links.push_back(refptr<TBaseClass>(target));
    v.Links.push_back(refptr<TBaseClass>());
    v.Titles.push_back(u"one");
    v.Titles.push_back(TQelString<char16_t>());
    v.Path = TNdfName("$/A/B.Ref");
    v.Kinds.push_back(TNdfTestValues::StaticMetaClass());
    v.Kinds.push_back(nullptr);
  }
};

TEST_F(NdfBinLoaderRoundTrip, EveryValueTypeReadsBackEqualPlainAndCompressed) {
  for (const bool compress : {false, true}) {
    refptr<TNdfTestLink> target = NewLink(42);
    refptr<TNdfTestValues> values = NewValues();
    FillValues(*values, target.Get());
    TNdfBinWriter writer;
    writer.AddObject(values.Get(), TNdfName());
    refptr<TMemoryStream> stream = WriteNdfBinStream(writer, compress);
    const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
    ASSERT_TRUE(result.Loaded) << compress;
    EXPECT_TRUE(result.Boxes.empty());
    TNdfTestValues *loaded = LoadedAs<TNdfTestValues>(result, 0);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(result.Objects.size(), 1u);
    for (const TMetaClass::TPropertyEntry &entry : TNdfTestValues::StaticMetaClass()->GetProperties()) {
      const IAbstractProperty &property = *entry.Property;
      if (property.GetTypeCode() == TypeCode::Object || property.GetName() == TPropertyNameToken("Links") ||
          property.GetName() == TPropertyNameToken("Native")) {
        continue;
      }
      EXPECT_TRUE(property.CreateAtom(*values)->Equals(*property.CreateAtom(*loaded)))
          << property.GetName().GetEntry() << (compress ? " compressed" : "");
    }
    // References: a new object of the same class and values, the same in both places.
    auto *link = dynamic_cast<TNdfTestLink *>(loaded->Object.Get());
    ASSERT_NE(link, nullptr);
    EXPECT_NE(link, target.Get());
    EXPECT_EQ(link->Value, 42);
    ASSERT_EQ(loaded->Links.size(), 2u);
    EXPECT_EQ(loaded->Links[0].Get(), link);
    EXPECT_EQ(loaded->Links[1], nullptr);
    // Pointers carry no value.
    EXPECT_EQ(loaded->Native, nullptr);
    EXPECT_EQ(link->LoadedCount, 1);
    EXPECT_TRUE(loaded->IsQelLoaded());
  }
}

TEST_F(NdfBinLoaderRoundTrip, ACycleKeepsItsIdentitiesAndQelLoadedRunsOnceInIndexOrder) {
  // Roots 10 and 20; 10 -> 11 -> 12 -> 10 (a cycle), 20 -> 11.
  refptr<TNdfTestLink> a = NewLink(10), b = NewLink(11), c = NewLink(12), d = NewLink(20);
  a->Ref = b;
  b->Ref = c;
  c->Ref = a;
  d->Ref = b;
  a->Label = "first";
  TNdfBinWriter writer;
  writer.AddObject(a.Get(), TNdfName());
  writer.AddObject(d.Get(), TNdfName());
  refptr<TMemoryStream> stream = WriteNdfBinStream(writer);
  std::vector<int> order;
  TNdfTestLink::LoadOrder = &order;
  TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  TNdfTestLink::LoadOrder = nullptr;
  ASSERT_TRUE(result.Loaded);
  ASSERT_EQ(result.Objects.size(), 2u);
  auto *la = LoadedAs<TNdfTestLink>(result, 0);
  auto *ld = LoadedAs<TNdfTestLink>(result, 1);
  ASSERT_NE(la, nullptr);
  ASSERT_NE(ld, nullptr);
  EXPECT_EQ(la->Label, TQelString<char>("first"));
  auto *lb = static_cast<TNdfTestLink *>(la->Ref.Get());
  ASSERT_NE(lb, nullptr);
  auto *lc = static_cast<TNdfTestLink *>(lb->Ref.Get());
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->Ref.Get(), la);
  EXPECT_EQ(ld->Ref.Get(), lb);
  EXPECT_EQ(lb->Value, 11);
  EXPECT_EQ(lc->Value, 12);
  // The writer indexes breadth-first from the roots: 10, 11, 12, then 20.
  EXPECT_EQ(order, (std::vector<int>{10, 11, 12, 20}));
  for (TNdfTestLink *link : {la, lb, lc, ld}) {
    EXPECT_EQ(link->LoadedCount, 1);
  }
  // Break the cycle for release.
  lc->Ref = nullptr;
  c->Ref = nullptr;
}

TEST_F(NdfBinLoaderRoundTrip, AnObjectReferencedBeforeItsRecordIsTheSameObjectAfterIt) {
  // Root 1 references 2: object 1's record comes first and creates object 2 by reference.
  refptr<TNdfTestLink> first = NewLink(1), second = NewLink(2);
  first->Ref = second;
  second->Label = "filled by its own record";
  TNdfBinWriter writer;
  writer.AddObject(first.Get(), TNdfName());
  writer.AddObject(second.Get(), TNdfName());
  refptr<TMemoryStream> stream = WriteNdfBinStream(writer);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  ASSERT_EQ(result.Objects.size(), 2u);
  auto *loadedFirst = LoadedAs<TNdfTestLink>(result, 0);
  ASSERT_NE(loadedFirst, nullptr);
  EXPECT_EQ(loadedFirst->Ref.Get(), result.Objects[1].Get());
  EXPECT_EQ(static_cast<TNdfTestLink &>(*result.Objects[1]).Label,
            TQelString<char>("filled by its own record"));
}

TEST_F(NdfBinLoaderRoundTrip, ExportsEnterTheDatabaseAndImportsResolveThroughIt) {
  refptr<TNdfTestLink> exported = NewLink(5);
  refptr<TNdfTestLink> inner = NewLink(6);
  exported->Ref = inner;
  TNdfBinWriter exporter;
  exporter.AddObject(exported.Get(), TNdfName("$/Units/Tank"));
  refptr<TMemoryStream> exportStream = WriteNdfBinStream(exporter);
  exported = nullptr;
  inner = nullptr;

  const TNdfBinLoadResult first = LoadNdfBinForTest(*exportStream);
  ASSERT_EQ(first.Objects.size(), 1u);
  refptr<TBaseClass> found;
  ASSERT_TRUE(Database->GetObjectAtPath(TNdfName("$/Units/Tank"), found));
  EXPECT_EQ(found.Get(), first.Objects[0].Get());

  // A second file referring to the exported object, to an object reached through its
  // properties, to the path of an int property (no object) and to a name nobody exported.
  refptr<TNdfTestValues> importer = NewValues();
  importer->Object = found;
  importer->Links.push_back(found);
  TNdfBinWriter writer;
  writer.AddObject(importer.Get(), TNdfName());
  TWrittenNdfBin file = WriteNdfBin(writer);
  // Two imports: the exported object, and the object its "Ref" holds.
  SetTrieNames(file, "IMPR", {{"$/Units/Tank", 0}, {"$/Units/Tank.Ref", 1}});
  TByteString &objects = file.Sections["OBJE"];
  // The writer imported only the exported object (index 0); the list's element becomes import 1.
  for (std::size_t at = objects.size() - 12; at > 0; --at) {
    if (SectionU32(objects, at) == NdfBin::kImportReference) {
      PatchU32(objects, at + 4, 1);
      break;
    }
  }
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult second = LoadNdfBinForTest(*stream);
  auto *loaded = LoadedAs<TNdfTestValues>(second, 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Object.Get(), found.Get());
  ASSERT_EQ(loaded->Links.size(), 1u);
  EXPECT_EQ(loaded->Links[0].Get(), static_cast<TNdfTestLink &>(*found).Ref.Get());
  EXPECT_NE(loaded->Links[0], nullptr);
}

TEST_F(NdfBinLoaderRoundTrip, ImportsOfAPropertyWithoutObjectOrOfAnUnknownNameAreNull) {
  refptr<TNdfTestLink> exported = NewLink(5);
  Database->Add(TNdfName("$/Units/Tank"), exported.Get());
  refptr<TNdfTestValues> importer = NewValues();
  importer->Object = exported;
  importer->Links.push_back(refptr<TBaseClass>(exported));
  TNdfBinWriter writer;
  writer.AddObject(importer.Get(), TNdfName());
  TWrittenNdfBin file = WriteNdfBin(writer);
  // The writer made one import (index 0) used twice; make the second use import 1 and name the
  // two "$/Units/Tank.Value" (an int) and "$/Nobody".
  ASSERT_EQ(SectionU32(file["OBJE"], 8), 9u);
  SetTrieNames(file, "IMPR", {{"$/Units/Tank.Value", 0}, {"$/Nobody", 1}});
  TByteString &objects = file.Sections["OBJE"];
  // Record: class, then "Object" 9 AAAAAAAA 0, then "Links" 17 1 9 AAAAAAAA 0.
  bool patched = false;
  for (std::size_t at = objects.size() - 8; at > 0; --at) {
    if (SectionU32(objects, at) == NdfBin::kImportReference) {
      PatchU32(objects, at + 4, 1);
      patched = true;
      break;
    }
  }
  ASSERT_TRUE(patched);
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  auto *loaded = LoadedAs<TNdfTestValues>(result, 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(result.Boxes.empty());
  EXPECT_EQ(loaded->Object, nullptr);
  ASSERT_EQ(loaded->Links.size(), 1u);
  EXPECT_EQ(loaded->Links[0], nullptr);
}

TEST_F(NdfBinLoaderRoundTrip, PartialLoadingOfAHandMadeTwoChunkFile) {
  // Four roots; chunk 1 holds objects 0 and 1, chunk 2 objects 2 and 3.
  refptr<TNdfTestLink> links[4] = {NewLink(0), NewLink(1), NewLink(2), NewLink(3)};
  links[1]->Ref = links[0];
  links[3]->Ref = links[2];
  TNdfBinWriter writer;
  for (auto &link : links) {
    writer.AddObject(link.Get(), TNdfName());
  }
  TWrittenNdfBin file = WriteNdfBin(writer);
  file.Sections["CHNK"] = TBytes().U32(0).U32(2).U32(4);
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult one = LoadNdfBinForTest(*stream, 1);
  ASSERT_TRUE(one.Loaded);
  ASSERT_EQ(one.Objects.size(), 2u);
  EXPECT_EQ(LoadedAs<TNdfTestLink>(one, 0)->Value, 0);
  EXPECT_EQ(LoadedAs<TNdfTestLink>(one, 1)->Ref.Get(), one.Objects[0].Get());
  for (const std::uint32_t chunks : {0u, 2u}) {
    stream->SetPosition(0);
    const TNdfBinLoadResult all = LoadNdfBinForTest(*stream, chunks);
    ASSERT_EQ(all.Objects.size(), 4u) << chunks;
    EXPECT_EQ(LoadedAs<TNdfTestLink>(all, 3)->Ref.Get(), all.Objects[2].Get());
  }
}

TEST_F(NdfBinLoaderRoundTrip, AFileDependencyListWithTwoEntriesLoadsAndHoldsNothing) {
  // The writer skips properties that keep nothing, so the record is made by hand:
  // list(0) "FileDependencies" = [ref 1, ref 2]; dependencies 1 and 2 with both properties.
  TWrittenNdfBin file;
  file.Order = {"OBJE", "TOPO", "CHNK", "CLAS", "PROP", "STRG", "TRAN", "IMPR", "EXPR"};
  file.Sections["CLAS"] = NameEntries({"TFileDependencyList", "TFileDependency"});
  file.Sections["PROP"] =
      TBytes().Name("FileDependencies").U32(0).Name("ShortFileName").U32(1).Name("FileIdString").U32(1);
  file.Sections["STRG"] = NameEntries({"a\\b.ndf", "id"});
  file.Sections["TOPO"] = TBytes().U32(0);
  file.Sections["CHNK"] = TBytes().U32(0).U32(3);
  TBytes objects;
  objects.U32(0).U32(0).U32(17).U32(2);
  objects.U32(9).U32(NdfBin::kInternalReference).U32(1).U32(1);
  objects.U32(9).U32(NdfBin::kInternalReference).U32(2).U32(1);
  objects.U32(NdfBin::kRecordEnd);
  for (int i = 0; i < 2; ++i) {
    objects.U32(1).U32(1).U32(28).U32(0).U32(2).U32(7).U32(1).U32(NdfBin::kRecordEnd);
  }
  file.Sections["OBJE"] = objects;
  file.Sections["TRAN"] = {};
  file.Sections["IMPR"] = {};
  file.Sections["EXPR"] = {};
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  ASSERT_TRUE(result.Loaded);
  EXPECT_TRUE(result.Boxes.empty());
  auto *list = LoadedAs<TFileDependencyList>(result, 0);
  ASSERT_NE(list, nullptr);
  // Only the result holds the list; the loader released the entries with itself.
  EXPECT_EQ(list->GetStrongCount(), 1);
  const IAbstractProperty *entries = list->GetMetaClass()->FindProperty("FileDependencies");
  EXPECT_TRUE(entries->CreateAtom(*list)->IsDefault());
}

} // namespace Qelvane::RTTI::ReflectionTest
