#include "core/files/DataPackMounting.h"
#include "core/files/FileSystemComponentUnion.h"
#include "core/files/tests/DataPackTestSupport.h"
#include "core/files/tests/FakeComponent.h"

namespace Qelvane::FilesTest {
namespace {

class DataPackMountingTest : public DataPackTest {
protected:
  // A pack whose "who.txt" tells which one it is.
  void WritePack(const std::string &relative, const std::string &label) {
    ASSERT_TRUE(
        temporary_.WriteFile(relative, MakePack({{"who.txt", label}, {label + ".only", label}})));
  }
  TDataPackMountDescription Describe(const char *revision, bool optional = false) {
    TDataPackMountDescription description;
    description.Directory = TFileName("ProgDir:Packs");
    description.Extension = TFileExtension("edat");
    description.PackNames.push_back("ZZ_Win");
    description.Revision = revision;
    description.Optional = optional;
    return description;
  }
  // "who.txt" of each member, in search order.
  static std::vector<std::string> Order(TFileSystemComponentUnion *packs) {
    std::vector<std::string> labels;
    for (std::uint32_t i = 0; packs != nullptr && i < packs->GetCount(); ++i) {
      int status = 0;
      refptr<TAbstractMemoryStream> who = packs->Get(i)->OpenStream(
          TMountAliasToken(), TFileName::FromPath("who.txt"), FileOpenRead, 0, 0, status);
      labels.push_back(who ? Content(*who) : "?");
    }
    return labels;
  }
};

TEST_F(DataPackMountingTest, ARevisionMountsItsPatchChainDownToTheBase) {
  WritePack("Packs/10/ZZ_Win.edat", "base");
  WritePack("Packs/10/11/ZZ_Win.edat", "patch 11");
  WritePack("Packs/11/12/ZZ_Win.edat", "patch 12");
  WritePack("Packs/11/12/Other.edat", "other name");
  std::unique_ptr<TFileSystemComponentUnion> packs(MountDataPacks(Describe("12"), nullptr));
  EXPECT_EQ(Order(packs.get()), (std::vector<std::string>{"patch 12", "patch 11", "base"}));
  EXPECT_EQ(boxes_.Count(), 0u) << BoxTexts(boxes_);
  // Files of older packs show through the union.
  EXPECT_TRUE(packs->FileExists(TFileName::FromPath("base.only")));

  std::unique_ptr<TFileSystemComponentUnion> base(MountDataPacks(Describe("10"), nullptr));
  EXPECT_EQ(Order(base.get()), std::vector<std::string>{"base"});

  // More packs go into a union that is given.
  TFileSystemComponentUnion *same = MountDataPacks(Describe("11"), packs.get());
  EXPECT_EQ(same, packs.get());
  EXPECT_EQ(packs->GetCount(), 5u);
}

TEST_F(DataPackMountingTest, MissingNamesRevisionsAndBasesAreReported) {
  WritePack("Packs/10/ZZ_Win.edat", "base");
  WritePack("Packs/10/11/ZZ_Win.edat", "patch 11");
  WritePack("Packs/20/21/Loose.edat", "patch without base");
  EXPECT_EQ(MountDataPacks(Describe("13"), nullptr), nullptr);
  TDataPackMountDescription several = Describe("21");
  several.PackNames = {"IA_Common", "Loose"};
  EXPECT_EQ(MountDataPacks(several, nullptr), nullptr);
  EXPECT_EQ(BoxTexts(boxes_),
            "Erreur | Unable to find '13' revision for 'ZZ_Win' datapack. Missing ?\n"
            "Erreur | Unable to mount 'IA_Common' datapack. Missing ?\n"
            "Erreur | Unable to find base for 'Loose' datapack. Missing ?\n");

  // The optional flag skips a missing revision and mounts a chain without base.
  several.Optional = true;
  std::unique_ptr<TFileSystemComponentUnion> packs(MountDataPacks(several, nullptr));
  EXPECT_EQ(Order(packs.get()), std::vector<std::string>{"patch without base"});
  EXPECT_EQ(MountDataPacks(Describe("13", true), nullptr), nullptr);
  EXPECT_EQ(boxes_.Count(), 4u) << "only the missing name is still reported";

  const TDataPackMountDescription nowhere = [&] {
    TDataPackMountDescription description = Describe("10");
    description.Directory = TFileName("ProgDir:NoPacksHere");
    return description;
  }();
  EXPECT_EQ(MountDataPacks(nowhere, nullptr), nullptr) << "nothing found at all";
}

TEST_F(DataPackMountingTest, ACycleOfPatchesEndsAsAMissingBase) {
  WritePack("Packs/30/31/ZZ_Win.edat", "30 to 31");
  WritePack("Packs/31/30/ZZ_Win.edat", "31 to 30");
  WritePack("Packs/31/31/ZZ_Win.edat", "31 to 31");
  EXPECT_EQ(MountDataPacks(Describe("31"), nullptr), nullptr);
  EXPECT_EQ(BoxTexts(boxes_), "Erreur | Unable to find base for 'ZZ_Win' datapack. Missing ?\n");
}

TEST_F(DataPackMountingTest, RevisionsAndNamesIgnoreCase) {
  WritePack("Packs/1A/zz_win.edat", "base 1a");
  WritePack("Packs/1A/2B/ZZ_WIN.edat", "patch 2b");
  std::unique_ptr<TFileSystemComponentUnion> packs(MountDataPacks(Describe("2b"), nullptr));
  EXPECT_EQ(Order(packs.get()), (std::vector<std::string>{"patch 2b", "base 1a"}));
  EXPECT_EQ(boxes_.Count(), 0u) << BoxTexts(boxes_);
}

TEST_F(DataPackMountingTest, UnreadablePacksAreReportedAndPacksWithoutIndexSkipped) {
  WritePack("Packs/10/ZZ_Win.edat", "base");
  ASSERT_TRUE(temporary_.WriteFile("Packs/10/11/ZZ_Win.edat", "not a pack"));
  ASSERT_TRUE(temporary_.WriteFile("Packs/11/12/ZZ_Win.edat", MakePack({})));
  std::unique_ptr<TFileSystemComponentUnion> packs(MountDataPacks(Describe("12"), nullptr));
  EXPECT_EQ(Order(packs.get()), std::vector<std::string>{"base"});
  const std::string texts = BoxTexts(boxes_);
  EXPECT_NE(texts.find("Quit game ? | Malformed datapack (ProgDir:\\Packs\\10\\11\\ZZ_Win.edat)"),
            std::string::npos)
      << texts;
  EXPECT_NE(texts.find("Erreur | Unable to mount datapack 'ProgDir:\\Packs\\10\\11\\ZZ_Win.edat'. "
                       "Corrupted file or wrong format"),
            std::string::npos)
      << texts;
  EXPECT_EQ(boxes_.Count(), 2u) << "the pack without index is dropped silently";
}

} // namespace
} // namespace Qelvane::FilesTest
