#include "reflection/ndf/NDFTransaction.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "reflection/ndf/NDFTransactionDirectory.h"
#include "reflection/ndf/NDFTransactionFileList.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfDefines.h"
#include "reflection/ndf/NdfDirectoryListing.h"
#include "reflection/ndf/NdfGeneratedFileNames.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/VectorAtom.h"
#include "reflection/tests/NdfDatabaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {
namespace {

refptr<TNDFTransaction> NewTransaction(const char *baseName) {
  refptr<TNDFTransaction> transaction(
      static_cast<TNDFTransaction *>(TNDFTransaction::StaticMetaClass()->CreateInstance()));
  transaction->BaseName = TFileName::FromPath(baseName);
  return transaction;
}

class NdfTransaction : public NdfDatabaseFixture {
protected:
  void SetUp() override {
    NdfDatabaseFixture::SetUp();
    Alias = TMountAliasToken("Plovar");
  }
  TMountAliasToken Alias;
};

TEST_F(NdfTransaction, GeneratedFileNamesPerPlatform) {
  struct TCase {
    std::int32_t platform;
    const char *directory;
  };
  const TCase cases[] = {{1, "Plovar:GenPlovar"},       {2, "Plovar:GenPlovarXbox"},
                         {4, "Plovar:GenPlovarPS3"},    {8, "Plovar:GenPlovarLinux"},
                         {16, "Plovar:GenPlovarMacOS"}, {3, "Plovar:GenPlovar"},
                         {0, "Plovar:GenPlovar"}};
  refptr<TNDFTransaction> foo = NewTransaction("Foo");
  for (const TCase &c : cases) {
    const std::string directory = c.directory;
    EXPECT_EQ(GetNdfGenerationDirectory(c.platform), TFileName(c.directory));
    EXPECT_EQ(foo->GetGeneratedBinaryName(c.platform),
              TFileName((directory + "\\Foo.cpp.PlovarNDFBin").c_str()));
    EXPECT_EQ(foo->GetGeneratedDebugBinaryName(c.platform),
              TFileName((directory + "\\Foo.cpp.PlovarNDFBinDebug").c_str()));
    EXPECT_EQ(foo->GetSourceHashesName(c.platform),
              TFileName((directory + "\\Foo_SourceHashes.TrueNdfBin").c_str()));
  }
  EXPECT_EQ(&GetNdfGenerationDirectory(8), &GetNdfGenerationDirectory(8)) << "built once";
}

std::u16string BoxText(TestSupport::MessageBoxCapture &boxes) {
  const auto requests = boxes.Requests();
  return requests.empty() ? std::u16string() : requests.back().text;
}

TEST_F(NdfTransaction, LoadsTheGeneratedBinaryUnlessGenerateOnly) {
  TestSupport::TemporaryFolder folder;
  auto *fileSystem = new TVirtualFileSystem();
  fileSystem->Mount(Alias, new TFileSystemComponentRealDisk(folder.Path().c_str(), true));
  {
    refptr<TNdfTestLink> first = NewLink(4);
    refptr<TNdfTestLink> second = NewLink(9);
    TNdfBinWriter writer;
    writer.AddObject(first.Get(), TNdfName());
    writer.AddObject(second.Get(), TNdfName());
    writer.WriteToFile(TFileName("Plovar:GenPlovar\\Foo.cpp.PlovarNDFBin"), true);
  }
  refptr<TNDFTransaction> generateOnly = NewTransaction("Foo");
  generateOnly->GenerateOnly = true;
  generateOnly->LoadIfNeeded();
  EXPECT_FALSE(generateOnly->IsLoaded());
  {
    TestSupport::MessageBoxCapture boxes;
    EXPECT_EQ(generateOnly->GetObjectCount(), 0u);
    EXPECT_EQ(generateOnly->GetTopObject(0).Get(), nullptr);
    EXPECT_EQ(BoxText(boxes), u"Object number 0 not found in a NDFBin");
  }

  refptr<TNDFTransaction> foo = NewTransaction("Foo");
  foo->LoadIfNeeded();
  ASSERT_TRUE(foo->IsLoaded());
  ASSERT_EQ(foo->GetTopObjectCount(), 2u);
  EXPECT_EQ(static_cast<TNdfTestLink &>(*foo->GetObject(1)).Value, 9);
  {
    TestSupport::MessageBoxCapture boxes;
    EXPECT_EQ(foo->GetObject(2).Get(), nullptr);
    EXPECT_EQ(BoxText(boxes), u"Object number 2 not found in a NDFBin");
  }
  foo->Unload();
  EXPECT_FALSE(foo->IsLoaded());
  EXPECT_EQ(foo->GetObjectCount(), 0u);
  EXPECT_TRUE(foo->Load());
  EXPECT_EQ(foo->GetObjectCount(), 2u);
  delete fileSystem;
}

TEST_F(NdfTransaction, DataPropertiesAliasesAndDroppedValues) {
  refptr<TNDFTransaction> transaction = NewTransaction("Foo");
  TMetaClass *metaClass = TNDFTransaction::StaticMetaClass();
  IAbstractProperty *fileList = metaClass->FindProperty("FileList");
  ASSERT_NE(fileList, nullptr);
  EXPECT_EQ(fileList, metaClass->FindProperty("NdfTransactionFileListList"));
  refptr<TNDFTransactionFileList> files(static_cast<TNDFTransactionFileList *>(
      TNDFTransactionFileList::StaticMetaClass()->CreateInstance()));
  TVectorAtom::TElements elements;
  elements.push_back(MakeAtom(refptr<TBaseClass>(files.Get())));
  fileList->SetFromAtom(*transaction, TAtomRef(new TVectorAtom(std::move(elements))));
  ASSERT_EQ(transaction->NdfTransactionFileListList.size(), 1u);
  EXPECT_EQ(transaction->NdfTransactionFileListList[0].Get(), files.Get());

  IAbstractProperty *dropped = metaClass->FindProperty("FillResourceListOutputFileName");
  ASSERT_NE(dropped, nullptr);
  EXPECT_TRUE(dropped->GetAccessFlag());
  dropped->SetFromAtom(*transaction, MakeAtom(TFileName("Plovar:list.txt")));
  EXPECT_TRUE(dropped->CreateAtom(*transaction)->IsDefault());

  for (const char *name : {"BaseName", "NameSpace", "AssumeNoExports", "ExplicitImportedNamespaces",
                           "UsingNamespaces", "GenerateOnly", "RemoveGeneratedFiles",
                           "StripPrivateRootObjects", "DebugInfo", "AllowObjectsToSurvive"}) {
    EXPECT_NE(metaClass->FindProperty(name), nullptr) << name;
  }
  EXPECT_EQ(TNDFAbstractTransactionFileList::StaticMetaClass()->CreateInstance(), nullptr);
}

// Records the listings asked for and answers "<directory>\<extension>.<extension>".
std::vector<std::string> *ListedExtensions = nullptr;
evector<TFileName> FakeDirectoryListing(const TFileName &directory,
                                        const TQelString<char> &extension, bool recursive) {
  ListedExtensions->push_back(std::string(extension.c_str()) + (recursive ? "/r" : ""));
  evector<TFileName> files;
  files.push_back(TFileName::Combine(directory, (TQelString<char>("\\") += extension) +=
                                                "." + extension.ToStdString()));
  return files;
}

TEST_F(NdfTransaction, FileListsAppendInOrder) {
  std::vector<std::string> listed;
  ListedExtensions = &listed;
  const TNdfDirectoryListFunction previous = SetNdfDirectoryListFunction(&FakeDirectoryListing);

  TNDFTransactionDirectory defaults(TFileName("Plovar:Data"), true);
  evector<TFileName> files;
  defaults.AppendFiles(files);
  EXPECT_EQ(listed, (std::vector<std::string>{"ndf/r", "ndfBin/r"}));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], TFileName("Plovar:Data\\ndf.ndf"));
  EXPECT_EQ(files[1], TFileName("Plovar:Data\\ndfBin.ndfBin"));

  listed.clear();
  refptr<TNDFTransactionDirectory> chosen(static_cast<TNDFTransactionDirectory *>(
      TNDFTransactionDirectory::StaticMetaClass()->CreateInstance()));
  chosen->Directory = TFileName("Plovar:Other");
  chosen->Extensions.push_back(TQelString<char>("txt"));
  chosen->Extensions.push_back(TQelString<char>("ndf"));
  chosen->AppendFiles(files);
  EXPECT_EQ(listed, (std::vector<std::string>{"txt", "ndf"}));
  EXPECT_EQ(files.size(), 4u);

  refptr<TNDFTransactionFileList> explicitList(static_cast<TNDFTransactionFileList *>(
      TNDFTransactionFileList::StaticMetaClass()->CreateInstance()));
  explicitList->Files.push_back(TFileName("Plovar:b.ndf"));
  explicitList->Files.push_back(TFileName("Plovar:a.ndf"));
  explicitList->AppendFiles(files);
  ASSERT_EQ(files.size(), 6u);
  EXPECT_EQ(files[4], TFileName("Plovar:b.ndf"));
  EXPECT_EQ(files[5], TFileName("Plovar:a.ndf"));

  refptr<TNDFTransaction> transaction = NewTransaction("Foo");
  transaction->NdfTransactionFileListList.push_back(explicitList);
  transaction->NdfTransactionFileListList.push_back(chosen);
  EXPECT_TRUE(transaction->ContainsDirectory(TFileName("Plovar:Other")));
  EXPECT_FALSE(transaction->ContainsDirectory(TFileName("Plovar:Data")));

  EXPECT_EQ(SetNdfDirectoryListFunction(previous), &FakeDirectoryListing);
  EXPECT_EQ(SetNdfDirectoryListFunction(nullptr), previous);
  EXPECT_EQ(GetNdfDirectoryListFunction(), &ListNdfDirectoryFromFileSystem);
  ListedExtensions = nullptr;
}

TEST_F(NdfTransaction, SettingsCompareAndCopyWithoutAllowObjectsToSurvive) {
  refptr<TNDFTransaction> a = NewTransaction("Foo");
  a->NameSpace = TNdfName("$/Game");
  a->UsingNamespaces.push_back(TNdfName("$/Shared"));
  a->DebugInfo = true;
  refptr<TNDFTransaction> b = NewTransaction("Other");
  b->AllowObjectsToSurvive = true;
  b->CopySettings(*a);
  EXPECT_TRUE(b->AllowObjectsToSurvive) << "not one of the copied settings";
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(b->BaseName, TFileName::FromPath("Foo"));

  using TChange = void (*)(TNDFTransaction &);
  const TChange changes[] = {
      [](TNDFTransaction &t) { t.BaseName = TFileName::FromPath("Bar"); },
      [](TNDFTransaction &t) { t.NameSpace = TNdfName("$/Else"); },
      [](TNDFTransaction &t) { t.ExplicitImportedNamespaces.push_back(TNdfName("$/X")); },
      [](TNDFTransaction &t) { t.UsingNamespaces[0] = TNdfName("$/Y"); },
      [](TNDFTransaction &t) { t.GenerateOnly = true; },
      [](TNDFTransaction &t) { t.RemoveGeneratedFiles = true; },
      [](TNDFTransaction &t) { t.AssumeNoExports = true; },
      [](TNDFTransaction &t) { t.StripPrivateRootObjects = true; },
      [](TNDFTransaction &t) { t.DebugInfo = false; },
  };
  for (TChange change : changes) {
    refptr<TNDFTransaction> c = NewTransaction("Foo");
    c->CopySettings(*a);
    change(*c);
    EXPECT_FALSE(*a == *c);
    b->CopySettings(*c);
    EXPECT_TRUE(*b == *c);
  }
}

TEST(NdfDefines, SetReplacesTheList) {
  evector<TQelString<char>> defines;
  defines.push_back(TQelString<char>("WITH_KORDANE"));
  SetNdfDefines(defines);
  defines.Clear();
  ASSERT_EQ(GetNdfDefines().size(), 1u);
  EXPECT_EQ(GetNdfDefines()[0], TQelString<char>("WITH_KORDANE"));
  SetNdfDefines(evector<TQelString<char>>());
  EXPECT_TRUE(GetNdfDefines().empty());
}

} // namespace
} // namespace Qelvane::RTTI::ReflectionTest
