#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/TemporaryFolder.h"
#include "reflection/ndf/NDFBinLowLevelLoader.h"
#include "reflection/ndf/NDFBinObjectLists.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/ndf/WrongFileFourCC.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/tests/NdfBinLoadSupport.h"
#include "reflection/tests/NdfDatabaseFixture.h"
#include "reflection/tests/ReflectionTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {

// A file of two links (Value 1 and 2, the first referring to the second) and its sections.
class NdfBinLoaderErrors : public NdfDatabaseFixture {
protected:
  TWrittenNdfBin WriteTwoLinks() {
    refptr<TNdfTestLink> first = NewLink(1), second = NewLink(2);
    first->Ref = second;
    TNdfBinWriter writer;
    writer.AddObject(first.Get(), TNdfName());
    writer.AddObject(second.Get(), TNdfName());
    return WriteNdfBin(writer);
  }
  // Replaces a name of "CLAS" or "PROP" (property entries keep their class index).
  static void RenameEntry(TWrittenNdfBin &file, const char *tag, const std::string &from,
                          const std::string &to) {
    const TByteString &section = file[tag];
    const bool properties = std::string(tag) == "PROP";
    TBytes rebuilt;
    for (std::size_t at = 0; at < section.size();) {
      const std::uint32_t length = SectionU32(section, at);
      const std::string name(reinterpret_cast<const char *>(section.data() + at + 4), length);
      rebuilt.Name(name == from ? to : name);
      at += 4 + length;
      if (properties) {
        rebuilt.U32(SectionU32(section, at));
        at += 4;
      }
    }
    file.Sections[tag] = rebuilt;
  }
  static std::uint32_t IndexOfName(const TByteString &classes, const std::string &name) {
    const std::vector<std::string> names = ReadNameEntries(classes);
    for (std::uint32_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) {
        return i;
      }
    }
    ADD_FAILURE() << "no entry " << name;
    return 0;
  }
  static std::u16string LoadError(const std::u16string &message,
                                  const std::u16string &name = u"t.ndfbin") {
    return u"Error loading ndfbin file \"" + name + u"\": " + message;
  }
};

TEST_F(NdfBinLoaderErrors, WhatIsNoNdfBinaryIsRefusedWithItsMessage) {
  const TWrittenNdfBin good = WriteTwoLinks();
  struct TCase {
    const char *Name;
    refptr<TMemoryStream> Stream;
    std::u16string Message;
    std::vector<std::u16string> InfoBoxes;
  };
  std::vector<TCase> cases;
  {
    refptr<TMemoryStream> stream = BuildNdfBin(good);
    static_cast<char *>(stream->GetData())[3] = '1';
    cases.push_back({"magic QEL1", stream, u"NDFBin : Wrong Format : QEL1 instead of QEL0!", {}});
  }
  cases.push_back({"three bytes", StreamOfBytes({'Q', 'E', 'L'}),
                   u"File to load is not a NDFBin or a section is missing", {}});
  cases.push_back({"empty", StreamOfBytes({}),
                   u"File to load is not a NDFBin or a section is missing", {}});
  cases.push_back({"container XXXX", BuildNdfBin(good, false, "XXXX"),
                   u"File NDFBin : Wrong Format : XXXX instead of CNDF", {}});
  for (const char *tag : {"CLAS", "STRG", "EXPR"}) {
    TWrittenNdfBin missing = good;
    missing.Sections.erase(tag);
    cases.push_back({tag, BuildNdfBin(missing, true),
                     u"File to load is not a NDFBin or a section is missing",
                     {u"File to load is not a NDFBin or a section is missing : t.ndfbin"}});
  }
  for (TCase &test : cases) {
    const TNdfBinLoadResult result = LoadNdfBinForTest(*test.Stream);
    EXPECT_FALSE(result.Loaded) << test.Name;
    EXPECT_TRUE(result.Objects.empty()) << test.Name;
    EXPECT_EQ(result.Texts(u"Info"), test.InfoBoxes) << test.Name;
    EXPECT_EQ(result.Texts(u"Quit game ?"), std::vector<std::u16string>{LoadError(test.Message)})
        << test.Name;
  }
}

TEST_F(NdfBinLoaderErrors, TheLowLevelLoaderThrowsWhatLoadNdfBinStreamShows) {
  refptr<TMemoryStream> stream = BuildNdfBin(WriteTwoLinks());
  static_cast<char *>(stream->GetData())[3] = '1';
  TNDFBinLowLevelLoader loader;
  evector<refptr<TBaseClass>> objects;
  try {
    loader.LoadAndTakeTopLevelObjects(*stream, objects, 0, TFileName("t.ndfbin"));
    ADD_FAILURE() << "a wrong magic loaded";
  } catch (const EWrongFileFourCC &failure) {
    EXPECT_STREQ(failure.what(), "NDFBin : Wrong Format : QEL1 instead of QEL0!");
  }
}

TEST_F(NdfBinLoaderErrors, AnEmptyFileNameIsTheUnknownFileInTheLoaderButEmptyInTheError) {
  TWrittenNdfBin file = WriteTwoLinks();
  file.Sections.erase("TOPO");
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream, 0, "");
  EXPECT_EQ(result.Texts(u"Info"),
            std::vector<std::u16string>{u"File to load is not a NDFBin or a section is missing : "
                                        u"(unknown file, direct stream was given)"});
  EXPECT_EQ(result.Texts(u"Quit game ?"),
            std::vector<std::u16string>{
                LoadError(u"File to load is not a NDFBin or a section is missing", u"")});
}

TEST_F(NdfBinLoaderErrors, ChunksBeyondTheFileAreRefused) {
  refptr<TMemoryStream> stream = BuildNdfBin(WriteTwoLinks());
  for (const std::uint32_t chunks : {0u, 1u}) {
    stream->SetPosition(0);
    const TNdfBinLoadResult result = LoadNdfBinForTest(*stream, chunks);
    EXPECT_TRUE(result.Loaded);
    EXPECT_EQ(result.Objects.size(), 2u) << chunks;
  }
  stream->SetPosition(0);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream, 2);
  EXPECT_FALSE(result.Loaded);
  EXPECT_TRUE(result.Objects.empty());
  EXPECT_EQ(result.Texts(u"Info"),
            std::vector<std::u16string>{u"Error while loading file t.ndfbin : Number of chunks "
                                        u"to load = 2, number of chunks in file = 1"});
  EXPECT_EQ(result.Texts(u"Quit game ?"),
            std::vector<std::u16string>{LoadError(u"Not enough chunk in file.")});
}

TEST_F(NdfBinLoaderErrors, OneChunkOfTwoReadsOnlyItsRecordsAndTopLevelObjects) {
  refptr<TNdfTestLink> links[3] = {NewLink(10), NewLink(11), NewLink(12)};
  TNdfBinWriter writer;
  for (auto &link : links) {
    writer.AddObject(link.Get(), TNdfName());
  }
  TWrittenNdfBin file = WriteNdfBin(writer);
  file.Sections["CHNK"] = TBytes().U32(0).U32(1).U32(3);
  // The last record is damaged: reading it would fail the load.
  file.Sections["OBJE"].back() = 0;
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  std::vector<int> order;
  TNdfTestLink::LoadOrder = &order;
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream, 1);
  TNdfTestLink::LoadOrder = nullptr;
  EXPECT_TRUE(result.Loaded);
  ASSERT_EQ(result.Objects.size(), 1u);
  EXPECT_EQ(LoadedAs<TNdfTestLink>(result, 0)->Value, 10);
  EXPECT_EQ(order, std::vector<int>{10});
}

TEST_F(NdfBinLoaderErrors, PropertiesAreFoundIgnoringCaseOrReportedOncePerEntry) {
  TWrittenNdfBin file = WriteTwoLinks();
  RenameEntry(file, "PROP", "Value", "value");
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Boxes.empty());
  ASSERT_EQ(result.Objects.size(), 2u);
  EXPECT_EQ(LoadedAs<TNdfTestLink>(result, 0)->Value, 1);
  EXPECT_EQ(LoadedAs<TNdfTestLink>(result, 1)->Value, 2);

  RenameEntry(file, "PROP", "value", "Worth");
  stream = BuildNdfBin(file);
  result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Loaded);
  EXPECT_EQ(result.Texts(u"Question"),
            std::vector<std::u16string>{u"Property Worth in class TNdfTestLink not found"});
  // The property entries are "Ref" then "Value" (now "Worth"): index 1.
  const std::vector<std::u16string> empty(
      2, u"Property index number 1 of class index number 0 is empty!");
  EXPECT_EQ(result.Texts(u"Info"), empty);
  EXPECT_EQ(LoadedAs<TNdfTestLink>(result, 0)->Value, 0);
  EXPECT_NE(LoadedAs<TNdfTestLink>(result, 0)->Ref, nullptr);
}

TEST_F(NdfBinLoaderErrors, APropertyEntryOfAnotherClassIsCheckedInTheRecordsClass) {
  refptr<TNdfTestLink> link = NewLink(1);
  refptr<TNdfTestValues> values(
      static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
  values->Int = 5;
  TNdfBinWriter writer;
  writer.AddObject(link.Get(), TNdfName());
  writer.AddObject(values.Get(), TNdfName());
  TWrittenNdfBin file = WriteNdfBin(writer);
  // Record 0 (class 0, "Value" 2 1, end) is given entry 1, "Int" of class 1, instead.
  ASSERT_EQ(file["OBJE"], TByteString(TBytes()
                                          .U32(0)
                                          .U32(0)
                                          .U32(2)
                                          .U32(1)
                                          .U32(0xABABABABu)
                                          .U32(1)
                                          .U32(1)
                                          .U32(2)
                                          .U32(5)
                                          .U32(0xABABABABu)));
  PatchU32(file.Sections["OBJE"], 4, 1);
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Loaded);
  EXPECT_EQ(result.Texts(u"Info"),
            std::vector<std::u16string>{
                u"Property index number 1 doesn't refer to the same property anymore in file "
                u"t.ndfbin!"});
  ASSERT_NE(LoadedAs<TNdfTestLink>(result, 0), nullptr);
  EXPECT_EQ(LoadedAs<TNdfTestLink>(result, 0)->Value, 0);
  ASSERT_NE(LoadedAs<TNdfTestValues>(result, 1), nullptr);
  EXPECT_EQ(LoadedAs<TNdfTestValues>(result, 1)->Int, 5);
}

TEST_F(NdfBinLoaderErrors, NamesThatAreNoUtf8AreShownWithReplacementCharacters) {
  // "\xE9" is Latin-1; a message of raw bytes would reach the box as an empty text.
  TWrittenNdfBin file = WriteTwoLinks();
  RenameEntry(file, "PROP", "Value", "Val\xE9ur");
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Loaded);
  EXPECT_EQ(result.Texts(u"Question"),
            std::vector<std::u16string>{u"Property Val\uFFFDur in class TNdfTestLink not found"});

  file = WriteTwoLinks();
  RenameEntry(file, "CLAS", "TNdfTestLink", "TNdf\xC3Link\xF0\x9F");
  stream = BuildNdfBin(file);
  result = LoadNdfBinForTest(*stream);
  EXPECT_FALSE(result.Loaded);
  EXPECT_EQ(result.Texts(u"Quit game ?"),
            std::vector<std::u16string>{
                LoadError(u"MetaClass not registered : TNdf\uFFFDLink\uFFFD\uFFFD")});

  // The same export loaded twice while the first object lives: the database's message.
  file = WriteTwoLinks();
  file.Sections["TRAN"] = NameEntries({"$", "Caf\xE9"});
  file.Sections["EXPR"] = TBytes().U32(0).U32(NdfBin::kNoIndex).U32(1).U32(4).U32(1).U32(0).U32(0);
  stream = BuildNdfBin(file);
  const TNdfBinLoadResult kept = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(kept.Boxes.empty());
  stream = BuildNdfBin(file);
  result = LoadNdfBinForTest(*stream);
  EXPECT_EQ(result.Texts(u"Quit game ?"),
            std::vector<std::u16string>{u"object $/Caf\uFFFD already in Database"});
}

TEST_F(NdfBinLoaderErrors, NamesReadFromAFileEnterNoTableUntilTheirObjectIsAccepted) {
  // An import of a name nobody exported, and an export whose record never loads: neither may
  // leave its segments in the process-wide name table.
  refptr<TNdfTestLink> first = NewLink(1), second = NewLink(2);
  first->Ref = second;
  TNdfBinWriter writer;
  writer.AddObject(first.Get(), TNdfName());
  writer.AddObject(second.Get(), TNdfName());
  TWrittenNdfBin file = WriteNdfBin(writer);
  // Bytes, not names: parsing a name would intern its segments here.
  file.Sections["TRAN"] = NameEntries({"$", "ImportedNeverSeenQ7", "ExportedNeverSeenQ7"});
  // "$" with one child (its offset word at 12, the child at 16).
  file.Sections["IMPR"] = TBytes().U32(0).U32(NdfBin::kNoIndex).U32(1).U32(4).U32(1).U32(0).U32(0);
  file.Sections["EXPR"] = TBytes().U32(0).U32(NdfBin::kNoIndex).U32(1).U32(4).U32(2).U32(1).U32(0);
  // Record 1 (the second link) is cut off: the load fails before its object is accepted.
  file.Sections["OBJE"].resize(file["OBJE"].size() - 2);
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_FALSE(result.Loaded);
  for (const char *segment : {"ImportedNeverSeenQ7", "ExportedNeverSeenQ7"}) {
    TClassNameToken token;
    EXPECT_FALSE(TClassNameToken::TryFind(segment, token)) << segment;
  }
}

TEST_F(NdfBinLoaderErrors, ASkippedClassMakesNoObjectAndNoMessage) {
  TMetaClassRegistry::GetInstance()->AddSkippedClassName(TClassNameToken("TLayer"));
  refptr<TNdfTestLink> link = NewLink(1);
  refptr<TNdfTestValues> layer(
      static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
  layer->Int = 3;
  layer->Text = "dropped";
  link->Ref = layer;
  TNdfBinWriter writer;
  writer.AddObject(link.Get(), TNdfName());
  writer.AddObject(layer.Get(), TNdfName("$/Layers/Ground"));
  TWrittenNdfBin file = WriteNdfBin(writer);
  RenameEntry(file, "CLAS", "TNdfTestValues", "TLayer");
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Loaded);
  EXPECT_TRUE(result.Boxes.empty());
  ASSERT_EQ(result.Objects.size(), 2u);
  EXPECT_EQ(LoadedAs<TNdfTestLink>(result, 0)->Ref, nullptr);
  EXPECT_EQ(result.Objects[1], nullptr);
  EXPECT_TRUE(Database->HasNode(TNdfName("$/Layers/Ground")));
  refptr<TBaseClass> named;
  Database->GetObjectAtPath(TNdfName("$/Layers/Ground"), named);
  EXPECT_EQ(named, nullptr);
}

TEST_F(NdfBinLoaderErrors, AClassNeitherRegisteredNorSkippedFailsTheLoad) {
  TWrittenNdfBin file = WriteTwoLinks();
  RenameEntry(file, "CLAS", "TNdfTestLink", "TNdfNoSuchClass");
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_FALSE(result.Loaded);
  EXPECT_EQ(result.Texts(u"Quit game ?"),
            std::vector<std::u16string>{LoadError(u"MetaClass not registered : TNdfNoSuchClass")});
}

TEST_F(NdfBinLoaderErrors, AClassIndexBeyondTheTableStopsTheRecordsButNotThePostLoadPass) {
  TWrittenNdfBin file = WriteTwoLinks();
  // Record 0: class, "Ref" (9 BBBBBBBB 1 0), "Value" (2 1), end: 10 words.
  ASSERT_EQ(SectionU32(file["OBJE"], 36), NdfBin::kRecordEnd);
  PatchU32(file.Sections["OBJE"], 40, 7);
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Loaded);
  EXPECT_EQ(result.Texts(u"Info"),
            std::vector<std::u16string>{u"Class index number 7 not found in file t.ndfbin"});
  ASSERT_EQ(result.Objects.size(), 2u);
  TNdfTestLink *first = LoadedAs<TNdfTestLink>(result, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->LoadedCount, 1);
  // Object 1 was made by the reference, its record never read.
  ASSERT_NE(result.Objects[1], nullptr);
  EXPECT_EQ(static_cast<TNdfTestLink &>(*result.Objects[1]).Value, 0);
  EXPECT_EQ(static_cast<TNdfTestLink &>(*result.Objects[1]).LoadedCount, 1);
}

TEST_F(NdfBinLoaderErrors, AnUnassignableValueIsReportedAndThePropertyKeepsItsValue) {
  // A reference to a TNdfTestValues stored into a property that takes only TNdfTestLink.
  refptr<TNdfTestTypedLink> holder(
      static_cast<TNdfTestTypedLink *>(TNdfTestTypedLink::CreateInstanceOfClass()));
  holder->Link = NewLink(1);
  refptr<TNdfTestValues> values(
      static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
  values->Int = 5;
  TNdfBinWriter writer;
  writer.AddObject(holder.Get(), TNdfName());
  writer.AddObject(values.Get(), TNdfName());
  TWrittenNdfBin file = WriteNdfBin(writer);
  // Record 0: class 0, "Link" 9 BBBBBBBB object 1 class 1, end. Object 2 is the values.
  TByteString &objects = file.Sections["OBJE"];
  ASSERT_EQ(SectionU32(objects, 16), 1u);
  PatchU32(objects, 16, 2);
  PatchU32(objects, 20, IndexOfName(file["CLAS"], "TNdfTestValues"));
  refptr<TMemoryStream> stream = BuildNdfBin(file);
  const TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Loaded);
  const std::vector<std::u16string> errors = result.Texts(u"Quit game ?");
  ASSERT_EQ(errors.size(), 1u);
  const std::u16string expected =
      u"Exception when assigning property <TNdfTestTypedLink::Link> (try removing "
      u"ZZ\\GenPlovar):\n";
  EXPECT_EQ(errors[0].substr(0, expected.size()), expected);
  EXPECT_GT(errors[0].size(), expected.size());
  auto *loaded = LoadedAs<TNdfTestTypedLink>(result, 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Link, nullptr);
  // Reading went on after the value.
  ASSERT_EQ(result.Objects.size(), 2u);
  EXPECT_EQ(LoadedAs<TNdfTestValues>(result, 1)->Int, 5);
}

TEST_F(NdfBinLoaderErrors, AStringValueIsAFileNameOnlyForAFileNameProperty) {
  refptr<TNdfTestValues> values(
      static_cast<TNdfTestValues *>(TNdfTestValues::CreateInstanceOfClass()));
  values->Text = "a\\b.ndf";
  TNdfBinWriter writer;
  writer.AddObject(values.Get(), TNdfName());
  const TWrittenNdfBin written = WriteNdfBin(writer);
  TWrittenNdfBin asFile = written;
  RenameEntry(asFile, "PROP", "Text", "File");
  refptr<TMemoryStream> stream = BuildNdfBin(asFile);
  TNdfBinLoadResult result = LoadNdfBinForTest(*stream);
  EXPECT_TRUE(result.Boxes.empty());
  auto *loaded = LoadedAs<TNdfTestValues>(result, 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->File, TFileName("a\\b.ndf"));
  EXPECT_TRUE(loaded->Text.empty());

  TWrittenNdfBin asWide = written;
  RenameEntry(asWide, "PROP", "Text", "WideText");
  stream = BuildNdfBin(asWide);
  result = LoadNdfBinForTest(*stream);
  loaded = LoadedAs<TNdfTestValues>(result, 0);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(result.Boxes.empty());
  EXPECT_EQ(loaded->WideText, TQelString<char16_t>(u"a\\b.ndf"));
}

TEST_F(NdfBinLoaderErrors, GettingAnObjectPastTheEndShowsAnInfoBox) {
  evector<refptr<TBaseClass>> objects;
  objects.push_back(refptr<TBaseClass>(NewLink(1)));
  TestSupport::MessageBoxCapture boxes;
  EXPECT_EQ(NDFBinGetObjectByIndex(objects, 0), objects[0]);
  EXPECT_EQ(NDFBinGetObjectByIndex(objects, 3), nullptr);
  const auto requests = boxes.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, u"Object number 3 not found in a NDFBin");
  EXPECT_NE(requests[0].caption.find(u"Info"), std::u16string::npos);
}

// What the file system reported as critical.
class NdfBinCriticalErrors final : public TFileSystemCriticalErrorHandler {
public:
  void HandleCriticalError(const TFileName &name, const TQelString<char16_t> &) override {
    Names.push_back(name.ToString().c_str());
  }
  std::vector<std::string> Names;
};

TEST_F(NdfBinLoaderErrors, LoadNdfBinFileAnswersWhetherTheFileLoaded) {
  TestSupport::TemporaryFolder folder;
  auto *fileSystem = new TVirtualFileSystem();
  fileSystem->Mount(TMountAliasToken("NdfTest"),
                    new TFileSystemComponentRealDisk(folder.Path().c_str(), true));
  NdfBinCriticalErrors critical;
  fileSystem->PushCriticalErrorHandler(&critical);
  refptr<TNdfTestLink> link = NewLink(8);
  TNdfBinWriter writer;
  writer.AddObject(link.Get(), TNdfName());
  writer.WriteToFile(TFileName("NdfTest:good.ndfbin"), true);
  folder.WriteFile("bad.ndfbin", "QEL1 and more");

  evector<refptr<TBaseClass>> objects;
  {
    TestSupport::MessageBoxCapture boxes;
    EXPECT_TRUE(LoadNdfBinFile(objects, TFileName("NdfTest:good.ndfbin")));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(static_cast<TNdfTestLink &>(*objects[0]).Value, 8);
    EXPECT_FALSE(LoadNdfBinFile(objects, TFileName("NdfTest:bad.ndfbin")));
    EXPECT_TRUE(objects.empty());
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(critical.Names.empty());
    EXPECT_FALSE(LoadNdfBinFile(objects, TFileName("NdfTest:missing.ndfbin")));
  }
  ASSERT_FALSE(critical.Names.empty());
  EXPECT_NE(critical.Names.back().find("missing.ndfbin"), std::string::npos);
  fileSystem->PopCriticalErrorHandler(&critical);
  delete fileSystem;
}

// The open function a test installs: the stream of the last file written, by any name.
refptr<TMemoryStream> &NdfBinOpenedStream() {
  static refptr<TMemoryStream> stream;
  return stream;
}
refptr<TAbstractMemoryStream> NdfBinOpenFromMemory(const TFileName &, int mode, std::uint32_t,
                                                   std::uint32_t) {
  EXPECT_EQ(mode, NdfOpenMode);
  return refptr<TAbstractMemoryStream>(NdfBinOpenedStream().Get());
}

TEST_F(NdfBinLoaderErrors, TheOpenFunctionCanBeReplaced) {
  refptr<TNdfTestLink> link = NewLink(3);
  TNdfBinWriter writer;
  writer.AddObject(link.Get(), TNdfName());
  NdfBinOpenedStream() = WriteNdfBinStream(writer);
  EXPECT_EQ(SetNdfOpenFunction(&NdfBinOpenFromMemory), &OpenNdfFileFromFileSystem);
  evector<refptr<TBaseClass>> objects;
  EXPECT_TRUE(LoadNdfBinFile(objects, TFileName("anything.ndfbin")));
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(static_cast<TNdfTestLink &>(*objects[0]).Value, 3);
  EXPECT_EQ(SetNdfOpenFunction(nullptr), &NdfBinOpenFromMemory);
  EXPECT_EQ(GetNdfOpenFunction(), &OpenNdfFileFromFileSystem);
  NdfBinOpenedStream() = nullptr;
}

TEST(NDFBinObjectLists, NewObjectsGoToTheListsAsAsked) {
  TNDFBinObjectLists lists;
  EXPECT_TRUE(lists.AllObjects.empty());
  const refptr<TBaseClass> top = lists.AddNewObject(*TNdfTestLink::StaticMetaClass(), true);
  const refptr<TBaseClass> inner = lists.AddNewObject(*TNdfTestLink::StaticMetaClass(), false);
  const refptr<TBaseClass> none = lists.AddNewObject(*TTestAbstract::StaticMetaClass(), true);
  ASSERT_NE(top, nullptr);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(none, nullptr);
  ASSERT_EQ(lists.AllObjects.size(), 3u);
  EXPECT_EQ(lists.AllObjects[0], top);
  EXPECT_EQ(lists.AllObjects[1], inner);
  EXPECT_EQ(lists.AllObjects[2], nullptr);
  ASSERT_EQ(lists.TopLevelObjects.size(), 1u);
  EXPECT_EQ(lists.TopLevelObjects[0], top);
}

} // namespace Qelvane::RTTI::ReflectionTest
