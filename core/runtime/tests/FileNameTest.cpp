#include "core/runtime/FileName.h"
#include "core/runtime/CoreExceptions.h"
#include "core/runtime/Crc.h"
#include "core/runtime/FileNameDigest.h"
#include "core/runtime/FileNameTable.h"
#include "core/runtime/FileSystemConstants.h"
#include "core/runtime/FormatWithParameters.h"
#include "core/runtime/GeneratedDataName.h"
#include "core/runtime/LodFileNames.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/StringStreamable.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Qelvane {
namespace {

class FileNameTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    CreateFastTokenTables();
    CreateFileNameTable();
    CreateFileExtensionTable();
    CreateFileSystemConstants();
    // The aliases the tests spell, registered as the program registers its own.
    for (const char *alias : {"Data", "Other", "D", "E", "X", "ZZ"}) {
      TMountAliasToken{alias};
    }
  }
};

std::string Text(const TFileName &name) {
  return name.ToString().ToStdString();
}

TEST_F(FileNameTest, ReadsAliasAndResolvesDots) {
  const TFileName name("Data:a\\b/../c");
  EXPECT_TRUE(name.GetAlias() == "Data");
  EXPECT_EQ(name.GetDepth(), 2);
  EXPECT_EQ(Text(name), "Data:\\a\\c");
  EXPECT_EQ(Text(TFileName("../x")), "..\\x") << "a leading .. is kept";
  EXPECT_EQ(Text(TFileName("../../x/..")), "..\\..");
  EXPECT_EQ(Text(TFileName("a/./b//c/")), "a\\b\\c");
  EXPECT_EQ(TFileName(":a").GetAlias().GetIndex(), 0) << "an empty alias is no alias";
  EXPECT_EQ(TFileName("Data:a"), TFileName("data:A")) << "aliases and components ignore case";
  EXPECT_NE(TFileName("Data:a"), TFileName("a"));
  EXPECT_THROW(TFileName::FromPath("Data:a"), EInvalidFileName) << "a path has no alias";
}

// Names read from data may carry any alias text: only aliases the program registered are looked
// up; every other one reads as the one unknown alias, which nothing mounts, and the alias table
// does not grow (it holds 65536 names, so interning each would end in a refusal).
TEST_F(FileNameTest, UnknownAliasesAreLookedUpWithoutInterning) {
  const TMountAliasToken known("RegisteredAlias");
  EXPECT_EQ(TFileName("registeredalias:a").GetAlias(), known);
  const std::uint32_t before = TMountAliasToken::GetTableCount();
  const TFileName unknown("NeverRegistered:a/b");
  EXPECT_NE(unknown.GetAlias().GetIndex(), 0) << "still a name under an alias";
  EXPECT_EQ(Text(unknown), "<unknown alias>:\\a\\b");
  for (int i = 0; i < 70000; ++i) {
    const TFileName name(("Unknown" + std::to_string(i) + ":x").c_str());
    ASSERT_EQ(name.GetAlias(), unknown.GetAlias()) << i;
  }
  EXPECT_LE(TMountAliasToken::GetTableCount(), before + 1) << "at most the unknown alias itself";
  EXPECT_EQ(TFileName("AlsoUnregistered:a/b"), unknown) << "every unknown alias is the same one";
  EXPECT_NE(TFileName("RegisteredAlias:a/b"), unknown);
  // The rendering reads back to the same name.
  EXPECT_EQ(TFileName(unknown.ToString()), unknown);
}

TEST_F(FileNameTest, RendersWithBackslashesAndKeepsTheFirstSpelling) {
  const TFileName white("CommonData:Assets/2D/Misc/ToutBlanc.tga");
  EXPECT_EQ(Text(white), "CommonData:\\Assets\\2D\\Misc\\ToutBlanc.tga");
  EXPECT_EQ(white.ToStringWithSeparator('/').ToStdString(),
            "CommonData:/Assets/2D/Misc/ToutBlanc.tga");
  EXPECT_EQ(white.GetPathString().ToStdString(), "Assets\\2D\\Misc\\ToutBlanc.tga");
  EXPECT_EQ(white.ToWideString(),
            TQelString<char16_t>(u"CommonData:\\Assets\\2D\\Misc\\ToutBlanc.tga"));
  EXPECT_EQ(white, GetFileSystemConstants().WhiteTexture);

  const TFileName first("FileNameTest_Dir/Spelling");
  const TFileName second("FILENAMETEST_DIR/SPELLING");
  EXPECT_EQ(first.GetNode(), second.GetNode());
  EXPECT_EQ(Text(second), "FileNameTest_Dir\\Spelling");
}

TEST_F(FileNameTest, ForbiddenCharactersThrow) {
  for (const char *bad : {"dir/a?b/c", "Data:dir/a:b",
                          "dir/a\x80"
                          "b",
                          "a*b", "a<b", "a|b", "a\"b"}) {
    EXPECT_THROW(TFileName{bad}, EInvalidFileName) << bad;
  }
  try {
    TFileName("Data:dir/a?b/c");
    FAIL();
  } catch (const EInvalidFileName &e) {
    EXPECT_STREQ(e.what(), "Invalid file name, forbidden characters. FileName = a?b");
    EXPECT_STREQ(e.GetFileName(), "a?b");
  }
  const char withNul[] = {'a', '\0', 'b'};
  EXPECT_THROW(TFileName::FromPath(withNul, withNul + 3), EInvalidFileName);

  TFileName kept("Data:keep/me");
  EXPECT_THROW(kept = TFileName("x/?"), EInvalidFileName);
  EXPECT_EQ(Text(kept), "Data:\\keep\\me") << "a failed read leaves the target as it was";
}

TEST_F(FileNameTest, StructureOperations) {
  const TFileName name("Data:a/b/c");
  EXPECT_EQ(Text(name.GetParent()), "Data:\\a\\b");
  EXPECT_EQ(Text(name.GetAncestor(2)), "Data:\\a");
  EXPECT_EQ(Text(name.GetAncestorWithoutAlias(1)), "a\\b");
  EXPECT_EQ(Text(name.GetName()), "c");
  EXPECT_EQ(Text(name.RemoveFirstComponent()), "b\\c");
  EXPECT_EQ(name.GetDepth(), 3);

  const TFileName single("Data:a");
  EXPECT_TRUE(single.GetParent().IsEmpty());
  EXPECT_EQ(single.GetParent().GetAlias(), single.GetAlias());
  EXPECT_EQ(TFileName().GetId(), 515312u);
  EXPECT_NE(single.GetId(), 515312u);

  std::uint32_t ids[4];
  ASSERT_EQ(name.GetComponentIds(ids, 4), 3u);
  EXPECT_EQ(TFileName::FromComponentIds(ids, 3, name.GetAlias()), name);
  EXPECT_EQ(name.WithAlias(TMountAliasToken("Other")), TFileName("Other:a/b/c"));
  EXPECT_EQ(TFileName(TMountAliasToken(), name), TFileName("a/b/c"));
}

TEST_F(FileNameTest, AppendResolvesParentReferencesExceptAtTheEnd) {
  TFileName ab("a/b");
  ab.Append(TFileName::FromPath(".."));
  EXPECT_EQ(Text(ab), "a\\b\\..");
  TFileName ab2("Data:a/b");
  ab2.Append(TFileName::FromPath("../c"));
  EXPECT_EQ(Text(ab2), "Data:\\a\\c");
  EXPECT_EQ(Text(TFileName("Data:a/b") + TFileName("../../d")), "Data:\\d");
  EXPECT_EQ(Text(TFileName("a") + TFileName("../../d")), "..\\d");
  TFileName empty;
  empty.Append(TFileName("x/y"));
  EXPECT_EQ(Text(empty), "x\\y");
}

TEST_F(FileNameTest, CombineIsStringConcatenation) {
  const TFileName file("D:dir/file");
  EXPECT_EQ(Text(TFileName::Combine(file, "x")), "D:\\dir\\filex");
  EXPECT_EQ(Text(TFileName::Combine(file, "/x")), "D:\\dir\\file\\x");
  EXPECT_EQ(Text(TFileName::Combine(TFileName(), "E:y")), "E:\\y");
  TFileName suffixed("a/b");
  suffixed.AppendSuffix("_2", 2);
  EXPECT_EQ(Text(suffixed), "a\\b_2");
  EXPECT_THROW(suffixed.AppendSuffix("/c", 2), EInvalidFileName);
}

TEST_F(FileNameTest, Extensions) {
  EXPECT_TRUE(TFileExtension(".").IsNone());
  EXPECT_TRUE(TFileExtension("").IsNone());
  EXPECT_TRUE(TFileExtension(TQelString<char>()).IsNone());
  const TFileExtension first(".FileNameTestExt");
  EXPECT_EQ(first, TFileExtension("filenametestext"));
  EXPECT_EQ(TFileExtension("FILENAMETESTEXT").ToString().ToStdString(), ".FileNameTestExt");
  EXPECT_TRUE(TFileExtension().ToString().empty());

  const TFileName name("Data:dir/b.c.TGA");
  EXPECT_EQ(name.GetExtension(), GetFileSystemConstants().Tga);
  EXPECT_EQ(name.GetNameWithoutExtension().ToStdString(), "b.c");
  EXPECT_TRUE(TFileName("dir/noext").GetExtension().IsNone());
  EXPECT_TRUE(TFileName("dir/dot.").GetExtension().IsNone());
  EXPECT_EQ(name.ChangeExtension(TFileExtension("tga")), name);
  EXPECT_EQ(Text(name.ChangeExtension(TFileExtension("png"))), "Data:\\dir\\b.c.png");
  EXPECT_EQ(Text(name.ReplaceBaseName("z")), "Data:\\dir\\z.tga");
  EXPECT_EQ(Text(TFileName("Data:dir/b") + TFileExtension("png")), "Data:\\dir\\b.png");
  EXPECT_EQ(Text(TFileName() + TFileExtension("png")), ".png");
}

TEST_F(FileNameTest, OrderAndPrefixes) {
  // "Bx" is spelled nowhere else: components keep the first spelling met in the process.
  const TFileName a("order/a"), upperB("order/Bx"), ab("order/a/b"), ac("order/a/c");
  EXPECT_TRUE(a < upperB) << "texts compare ignoring case";
  EXPECT_FALSE(upperB < a);
  EXPECT_TRUE(a < ab) << "a prefix first";
  EXPECT_TRUE(ab < ac);
  EXPECT_FALSE(a < a);
  EXPECT_TRUE(TFileName() < a);
  const TFileName aWithAlias("X:order/a");
  EXPECT_TRUE((a < aWithAlias) != (aWithAlias < a)) << "equal paths ordered by alias";

  EXPECT_TRUE(ab.IsUnderOrEqual(a));
  EXPECT_TRUE(ab.IsStrictlyUnder(a));
  EXPECT_TRUE(a.IsUnderOrEqual(a));
  EXPECT_FALSE(a.IsStrictlyUnder(a));
  EXPECT_FALSE(ac.IsUnderOrEqual(ab));
}

TEST_F(FileNameTest, NodesAreSharedAndReleased) {
  const TFileName *probe = new TFileName("refs/a/b");
  const Detail::TFileNameNode *leaf = probe->GetNode();
  EXPECT_EQ(leaf->ReferenceCount.load(), 1);
  EXPECT_EQ(leaf->Parent->ReferenceCount.load(), 1) << "the child's reference";
  {
    const TFileName copy = *probe;
    EXPECT_EQ(leaf->ReferenceCount.load(), 2);
    TFileName other("refs/a/c");
    EXPECT_EQ(leaf->Parent->ReferenceCount.load(), 2);
  }
  EXPECT_EQ(leaf->ReferenceCount.load(), 1);
  delete probe;
  // The nodes left the tree; reading the path again builds them anew.
  const TFileName again("refs/a/b");
  EXPECT_EQ(Text(again), "refs\\a\\b");
  EXPECT_EQ(again.GetNode()->ReferenceCount.load(), 1);
}

TEST_F(FileNameTest, ConcurrentCreationAndRelease) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 2000; ++i) {
        const std::string path = "mt/" + std::to_string(i % 13) + "/" + std::to_string((i + t) % 7);
        TFileName name(path.c_str());
        TFileName copy = name;
        EXPECT_EQ(copy.GetDepth(), 3);
        if (i % 97 == 0) {
          EXPECT_EQ(name.GetPathString('/').ToStdString(), path);
        }
      }
    });
  }
  for (auto &thread : threads) {
    thread.join();
  }
  const TFileName after("mt/1/1");
  EXPECT_EQ(after.GetNode()->ReferenceCount.load(), 1) << "every other holder released";
}

TEST_F(FileNameTest, DigestsOfTheLowerCasedPath) {
  const TFileName name("Data:Units/Tank.TGA");
  const std::string rendered = "units\\tank.tga";
  EXPECT_EQ(Crc64OfFileName(name), Crc64(rendered.data(), rendered.size()));
  EXPECT_EQ(Crc64OfFileName(name), Crc64OfFileName(TFileName("Other:units\\tank.tga")));
  EXPECT_EQ(MD5OfFileName(name), ComputeMD5(rendered.data(), rendered.size()));

  MD5Context fed, expected;
  MD5Init(fed);
  FeedFileNameDigest(fed, name);
  MD5Init(expected);
  std::uint32_t ids[2];
  name.GetComponentIds(ids, 2);
  const std::uint32_t words[3] = {0xFACAB0B0u, ids[1], ids[0]};
  MD5Update(expected, words, sizeof words);
  MD5Digest a, b;
  MD5Final(fed, a);
  MD5Final(expected, b);
  EXPECT_EQ(a, b);
}

TEST_F(FileNameTest, GeneratedDataNames) {
  const TFileName &root = GetGeneratedDataRoot();
  EXPECT_EQ(Text(root), "ZZ:\\Gen");
  EXPECT_EQ(&root, &GetGeneratedDataRoot());

  const TFileName none = TFileName::FromPath("");
  const TFileExtension noExtension;
  // A generated source drops "Gen" and its alias; a sub-folder without separator extends "Gen".
  EXPECT_EQ(
      Text(MakeGeneratedDataName(TFileName("ZZ:Gen/Meshes/jeep.ase"), "", noExtension, "Compiled")),
      "ZZ:\\GenCompiled\\Meshes\\jeep.ase");
  EXPECT_EQ(Text(MakeGeneratedDataName(TFileName("Data:Units/Tank.ase"), "_hi",
                                       TFileExtension("bin"), "/Mesh")),
            "ZZ:\\Gen\\Mesh\\Units\\Tank_hi.bin");
  EXPECT_EQ(Text(MakeGeneratedDataName(TFileName("Data:Units/Tank.ase"), "_hi", noExtension, "")),
            "ZZ:\\Gen\\Units\\Tank_hi.ase");
  // A sub-folder no other test names: components keep the first spelling met in the process.
  EXPECT_EQ(Text(MakeGeneratedDataName(TFileName("Data:Units/Tank"), "_hi", noExtension, "/Mips")),
            "ZZ:\\Gen\\Mips\\Units\\Tank_hi.");
  EXPECT_EQ(Text(MakeGeneratedDataName(8, TFileName("Data:Units/Tank.ase"), "",
                                       TFileExtension("bin"), "/Mesh")),
            "ZZ:\\Gen\\MeshLinux\\Units\\Tank.bin");
  EXPECT_EQ(
      Text(MakeGeneratedDataName(1, TFileName("Data:Units/Tank.ase"), "", noExtension, "/Mesh")),
      "ZZ:\\Gen\\Mesh\\Units\\Tank.ase");

  const TFileName generated = GetGeneratedDataPath(TFileName("Data:Units/Tank.ase"), "/Tex");
  EXPECT_EQ(Text(generated), "ZZ:\\Gen\\Tex\\Units\\Tank.ase");
  EXPECT_EQ(Text(GetGeneratedDataPath(4, TFileName("a"), "/Tex")), "ZZ:\\Gen\\TexPS3\\a");
  EXPECT_TRUE(IsUnderGeneratedData(generated, "/Tex"));
  EXPECT_FALSE(IsUnderGeneratedData(generated, "/Other"));
  EXPECT_FALSE(IsUnderGeneratedData(TFileName("ZZ:Gen/Tex"), "/Tex")) << "strictly under";
  EXPECT_TRUE(HasGeneratedDataAlias(generated));
  EXPECT_FALSE(HasGeneratedDataAlias(TFileName("Data:x")));
  (void)none;
}

TEST_F(FileNameTest, LevelOfDetailNames) {
  EXPECT_TRUE(IsLodName(TFileName("m/TankLOD3")));
  EXPECT_FALSE(IsLodName(TFileName("m/Tank")));
  EXPECT_FALSE(IsLodName(TFileName("m/od1")));
  EXPECT_EQ(Text(MakeLodName(TFileName("Data:Meshes/Tanklod0"), 2)), "Data:\\Meshes\\Tanklod2");
  EXPECT_EQ(Text(MakeLodName(TFileName("Data:Meshes/Tank"), 1)), "Data:\\Meshes\\Tanklod1");
  EXPECT_EQ(Text(RemoveLodSuffix(TFileName("Data:Meshes/Tanklod1"))), "Data:\\Meshes\\Tank");
  EXPECT_EQ(Text(RemoveLodSuffix(TFileName("Data:Meshes/Tank"))), "Data:\\Meshes\\Tank");

  TLodFileNames names(TFileName("Data:Meshes/Tank$Winter.ase"));
  EXPECT_EQ(Text(names.GetSource()), "Data:\\Meshes\\Tank$Winterlod0");
  EXPECT_EQ(Text(names.GetBase()), "Data:\\Meshes\\Tank$Winter");
  EXPECT_TRUE(names.HasVariantMarker());
  EXPECT_TRUE(names.IsDollarMarker());
  EXPECT_FALSE(names.IsBackquoteMarker());
  EXPECT_EQ(names.GetVariant().ToStdString(), "Winter");
  EXPECT_EQ(Text(names.GetStem()), "Data:\\Meshes\\Tank");
  EXPECT_EQ(Text(names.GetLevelZeroName()), "Data:\\Meshes\\Tanklod0");
  EXPECT_EQ(Text(names.GetCompiledName()), "Data:\\Meshes\\Tanklod0.Ase2NdfBin");

  names.SetSource(TFileName("Data:Meshes/Truck"));
  EXPECT_FALSE(names.HasVariantMarker());
  EXPECT_EQ(Text(names.GetLevelZeroName()), "Data:\\Meshes\\Trucklod0");
}

TEST_F(FileNameTest, PrintsAsAMessageParameter) {
  const TFileName name("Data:a/b");
  const TStringStreamableImpl<TFileName> parameter(name);
  const TStringStreamable *parameters[] = {&parameter};
  TQelString<char> text;
  FormatWithParameters(text, "open %1", parameters, 1);
  EXPECT_EQ(text.ToStdString(), "open Data:\\a\\b");
  TQelString<char16_t> wide;
  FormatWithParametersWide(wide, u"open %1", parameters, 1);
  EXPECT_EQ(wide, TQelString<char16_t>(u"open Data:\\a\\b"));
}

TEST_F(FileNameTest, LeakedNamesAreReportedAtTheTablesEnd) {
  auto exit = TestSupport::RunTestBodyInChild([] {
    DestroyFileSystemConstants();
    new TFileName("LeakDir/LeakedComponent"); // never released
    TestSupport::DebugOutputCapture out;
    DestroyFileNameTable();
    const std::string text = out.Text();
    EXPECT_EQ(text.rfind("Des TFileName sont leak\xC3\xA9s!!! Voici une liste des tokens "
                         "leak\xC3\xA9s:\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("LeakedComponent, "), std::string::npos) << text;
    EXPECT_NE(text.find("LeakDir, "), std::string::npos) << text;
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);

  // Without live names nothing is written.
  auto clean = TestSupport::RunTestBodyInChild([] {
    DestroyFileSystemConstants();
    { TFileName temporary("Gone/Away"); }
    TestSupport::DebugOutputCapture out;
    DestroyFileNameTable();
    EXPECT_EQ(out.Text(), "");
  });
  EXPECT_EQ(clean.exitCode, TestSupport::kChildBodyReturned);
}

} // namespace
} // namespace Qelvane
