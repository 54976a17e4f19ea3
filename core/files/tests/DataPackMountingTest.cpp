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
  TDataPackMountDescription Describe(const char *revision, bool optional = false,
                                     const std::string &directory = "Packs") {
    TDataPackMountDescription description;
    description.Directory = TFileName(("ProgDir:" + directory).c_str());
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

// Revision graphs: each pack is "R" (a base of R) or "A/B" (a patch from A to B) and tells its own
// folder. The search goes breadth-first from the wanted revision's patches back to a base; a path
// that comes back to a revision already reached is dropped, the other paths go on.
TEST_F(DataPackMountingTest, RevisionGraphsMountTheShortestChainToABase) {
  const std::string noBase = "Erreur | Unable to find base for 'ZZ_Win' datapack. Missing ?\n";
  struct Case {
    const char *name;
    std::vector<std::string> packs;
    const char *revision;
    bool optional;
    std::vector<std::string> mounted; // search order: wanted revision first, base last
    std::string boxes;
  };
  const std::vector<Case> cases = {
      {"plain chain",
       {"19", "19/20", "20/21", "21/22", "22/23"},
       "23",
       false,
       {"22/23", "21/22", "20/21", "19/20", "19"},
       ""},
      {"skip patch shortens the chain",
       {"19", "19/20", "20/21", "21/22", "22/23", "21/23"},
       "23",
       false,
       {"21/23", "20/21", "19/20", "19"},
       ""},
      {"skip patch with the optional flag still reaches the base",
       {"19", "19/20", "20/21", "21/22", "22/23", "21/23"},
       "23",
       true,
       {"21/23", "20/21", "19/20", "19"},
       ""},
      {"diamond joining above the base",
       {"9", "9/10", "10/11", "10/12", "11/13", "12/13"},
       "13",
       false,
       {"11/13", "10/11", "9/10", "9"},
       ""},
      {"diamond joining at the base",
       {"10", "10/11", "10/12", "11/13", "12/13"},
       "13",
       false,
       {"11/13", "10/11", "10"},
       ""},
      {"a cycle beside the way to the base",
       {"40", "40/41", "41/42", "42/41"},
       "42",
       false,
       {"41/42", "40/41", "40"},
       ""},
      {"a cycle leading back to the wanted revision",
       {"49", "49/50", "50/51", "51/52", "52/51"},
       "52",
       false,
       {"51/52", "50/51", "49/50", "49"},
       ""},
      {"a dangling patch beside the way to the base",
       {"60", "60/62", "5F/62"},
       "62",
       false,
       {"60/62", "60"},
       ""},
      {"a cycle without base", {"30/31", "31/30", "31/31"}, "31", false, {}, noBase},
      {"a cycle without base, optional: the patches found",
       {"30/31", "31/30"},
       "31",
       true,
       {"30/31", "31/30"},
       ""},
      {"a chain without base, optional: the patches found",
       {"20/21", "21/22"},
       "22",
       true,
       {"21/22", "20/21"},
       ""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string folder = "Graph" + std::to_string(i);
    for (const std::string &pack : c.packs) {
      WritePack(folder + "/" + pack + "/ZZ_Win.edat", pack);
    }
    const std::size_t before = boxes_.Count();
    std::unique_ptr<TFileSystemComponentUnion> packs(
        MountDataPacks(Describe(c.revision, c.optional, folder), nullptr));
    EXPECT_EQ(Order(packs.get()), c.mounted);
    std::string texts;
    const auto requests = boxes_.Requests();
    for (std::size_t b = before; b < requests.size(); ++b) {
      texts += Utf8(requests[b].caption) + " | " + Utf8(requests[b].text) + "\n";
    }
    EXPECT_EQ(texts, c.boxes);
  }
}

TEST_F(DataPackMountingTest, PatchesAreFoundAmongTheDataPacksWithoutReportingWhatIsMissing) {
  WritePack("Patches/10/11/MapA.dat", "a 11");
  WritePack("Patches/11/12/MapA.dat", "a 12");
  WritePack("Patches/11/12/MapA.edat", "not a data pack");
  WritePack("Patches/11/12/MapB.dat", "b 12");
  const TFileName folder("ProgDir:Patches");
  const auto find = [&folder](std::initializer_list<const char *> names, const char *revision) {
    evector<TQelString<char>> packNames;
    for (const char *name : names) {
      packNames.push_back(name);
    }
    return std::unique_ptr<TFileSystemComponentUnion>(
        FindDataPackPatches(folder, packNames, TQelString<char>(revision)));
  };
  // The chain of patches has no base: the patches found are the answer.
  EXPECT_EQ(Order(find({"MapA"}, "12").get()), (std::vector<std::string>{"a 12", "a 11"}));
  EXPECT_EQ(Order(find({"MapC", "MapB"}, "12").get()), std::vector<std::string>{"b 12"});
  EXPECT_EQ(find({"MapC"}, "12"), nullptr) << "a map without patches";
  EXPECT_EQ(find({"MapA"}, "13"), nullptr) << "no patch for the revision";
  EXPECT_EQ(FindDataPackPatches(TFileName("ProgDir:NoPatches"), {}, TQelString<char>("12")),
            nullptr);
  EXPECT_EQ(boxes_.Count(), 0u) << BoxTexts(boxes_);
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
  // The pack's name is spelled as first met in the process, so the texts are read without case.
  const std::string texts = TQelString<char>(BoxTexts(boxes_).c_str()).ToLower().ToStdString();
  EXPECT_NE(texts.find("quit game ? | malformed datapack (progdir:\\packs\\10\\11\\zz_win.edat)"),
            std::string::npos)
      << texts;
  EXPECT_NE(texts.find("erreur | unable to mount datapack 'progdir:\\packs\\10\\11\\zz_win.edat'. "
                       "corrupted file or wrong format"),
            std::string::npos)
      << texts;
  EXPECT_EQ(boxes_.Count(), 2u) << "the pack without index is dropped silently";
}

} // namespace
} // namespace Qelvane::FilesTest
