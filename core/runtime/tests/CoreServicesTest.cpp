#include "core/runtime/BuildStamp.h"
#include "core/runtime/Clipboard.h"
#include "core/runtime/CompiledRegex.h"
#include "core/runtime/DebuggerHelpers.h"
#include "core/runtime/IntegerMath.h"
#include "core/runtime/PlatformNames.h"
#include "core/runtime/ProjectType.h"
#include "core/runtime/StreamingCopy.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/DebugOutputCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Qelvane {
namespace {

using TestSupport::DebugOutputCapture;

TEST(BuildStamp, ParsesStampedAndUnstampedRecords) {
  EXPECT_EQ(Detail::ParseRevisionStamp("####SVNREVISION####0000012345####SVNREVISION####"), 12345u);
  EXPECT_EQ(Detail::ParseRevisionStamp("####SVNREVISION####          ####SVNREVISION####"), 0u);

  char out[64];
  Detail::ParseBranchStamp("####SVNBRANCH####      /branches/main####SVNBRANCH####", out,
                           sizeof out);
  EXPECT_STREQ(out, "/branches/main");
  Detail::ParseBranchStamp("####SVNBRANCH####        ####SVNBRANCH####", out, sizeof out);
  EXPECT_STREQ(out, "Malformed branch name!");
  Detail::ParseBranchStamp("####SVNBRANCH####  abcdefghij####SVNBRANCH####", out, 5);
  EXPECT_STREQ(out, "abcd") << "never writes past the buffer";

  Detail::ParseAdditionalInfoStamp("####VERADDINFO####    beta 2####VERADDINFO####", out,
                                   sizeof out);
  EXPECT_STREQ(out, "beta 2");
  Detail::ParseAdditionalInfoStamp("####VERADDINFO####      ####VERADDINFO####", out, sizeof out);
  EXPECT_STREQ(out, "");
}

// The test program is never stamped: its records read as an unstamped build.
TEST(BuildStamp, UnstampedProgramReadsRevisionZero) {
  EXPECT_EQ(GetBuildRevision(), 0u);
  EXPECT_STREQ(GetBranchName(), "Malformed branch name!");
  EXPECT_STREQ(GetVersionAdditionalInfo(), "");
  const std::uint32_t *v = GetVersionNumbers();
  EXPECT_EQ(v[0], 12u);
  EXPECT_EQ(v[1], 8u);
  EXPECT_EQ(v[2], 1u);
  EXPECT_EQ(v[3], 0u);
  EXPECT_EQ(GetVersionNumbers(), v) << "built once";
}

// Project selection is process-wide, so each case runs in a fresh child process.
TEST(ProjectType, PlaceholdersBeforeSelection) {
  auto exit = TestSupport::RunTestBodyInChild([] {
    EXPECT_EQ(GetCurrentGameId(), 0);
    EXPECT_STREQ(GetProjectNameUpper(), "UNKNOWN");
    EXPECT_STREQ(GetProjectName(), "Error!!");
    EXPECT_STREQ(GetProjectDataFolder(), "Error!!");
    SetProjectType(2);
    EXPECT_EQ(GetCurrentGameId(), 2);
    EXPECT_STREQ(GetProjectName(), "Error!!") << "an unknown type changes only the type";
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
}

TEST(ProjectType, SelectionWritesTheUpperNameAndTheNames) {
  auto exit = TestSupport::RunTestBodyInChild([] {
    DebugOutputCapture out;
    SetProjectType(3);
    EXPECT_EQ(out.Text(), "KORDANE");
    EXPECT_STREQ(GetProjectName(), "Kordane");
    EXPECT_STREQ(GetProjectDataFolder(), "..\\Data\\Kordane\\");
    out.Clear();
    SetProjectTypeByName("mAsKoRr");
    EXPECT_EQ(out.Text(), "MASKORR");
    EXPECT_EQ(GetCurrentGameId(), 1);
    EXPECT_STREQ(GetProjectNameUpper(), "MASKORR");
    out.Clear();
    SetProjectTypeByName("Other");
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(GetCurrentGameId(), 1);
  });
  EXPECT_EQ(exit.exitCode, TestSupport::kChildBodyReturned);
  EXPECT_STREQ(GetCommonDataFolder(), "..\\Data\\Common\\");
  EXPECT_STREQ(GetCommonDataAlias(), "CommonData");
  EXPECT_STREQ(GetGameDataAlias(), "GameData");
}

TEST(PlatformNames, TablesAndPredicates) {
  EXPECT_STREQ(GetPlatformName(1), "PC");
  EXPECT_STREQ(GetPlatformName(2), "XBox 360");
  EXPECT_STREQ(GetPlatformName(3), "");
  EXPECT_STREQ(GetTextureGroupName(8), "TexGroupLinux");
  EXPECT_STREQ(GetTextureGroupName(32), "");
  EXPECT_STREQ(GetConfigurationName(4), "Final");
  EXPECT_STREQ(GetConfigurationName(3), "");
  EXPECT_TRUE(IsKnownPlatform(16));
  EXPECT_FALSE(IsKnownPlatform(0));
  EXPECT_TRUE(IsPcOrConsolePlatform(4));
  EXPECT_FALSE(IsPcOrConsolePlatform(8));
  EXPECT_TRUE(IsLittleEndianPlatform(8));
  EXPECT_FALSE(IsLittleEndianPlatform(4));
  EXPECT_FALSE(IsLittleEndianPlatform(2));
  EXPECT_EQ(GetUnixPlatformCode(8), 4);
  EXPECT_EQ(GetUnixPlatformCode(16), 4);
  EXPECT_EQ(GetUnixPlatformCode(1), 2);
}

TEST(IntegerMath, GcdAndLcm) {
  EXPECT_EQ(LeastCommonMultiple(4, 6), 12u);
  EXPECT_EQ(LeastCommonMultiple(0, 5), 0u);
  EXPECT_EQ(GreatestCommonDivisor(0, 5), 1u);
  EXPECT_EQ(GreatestCommonDivisor(12, 18), 6u);
  // Divides first, so a large common multiple that fits does not overflow on the way.
  EXPECT_EQ(LeastCommonMultiple(0x80000000u, 0x40000000u), 0x80000000u);
}

TEST(DebuggerHelpers, TriStateTexts) {
  DebugOutputCapture out;
  WriteTriStateToDebugger(1);
  WriteTriStateToDebugger(0);
  WriteTriStateToDebugger(2);
  EXPECT_EQ(out.Text(), "truefalseindet");
}

// Every path of the copy (aligned streaming, unaligned destination, plain fallback) must give
// the same bytes, including the 16- and 4-byte tails.
TEST(StreamingCopy, CopiesEveryAlignmentAndTail) {
  alignas(16) unsigned char source[512 + 16];
  for (std::size_t i = 0; i < sizeof source; ++i) {
    source[i] = static_cast<unsigned char>(i * 13 + 1);
  }
  for (std::size_t sourceOffset : {0u, 4u}) {
    for (std::size_t destinationOffset : {0u, 4u}) {
      for (std::size_t count : {0u, 4u, 20u, 64u, 100u, 252u, 257u, 512u}) {
        alignas(16) unsigned char destination[512 + 32] = {};
        StreamingCopy(destination + destinationOffset, source + sourceOffset, count);
        EXPECT_EQ(std::memcmp(destination + destinationOffset, source + sourceOffset, count), 0)
            << sourceOffset << " " << destinationOffset << " " << count;
        EXPECT_EQ(destination[destinationOffset + count], 0) << "nothing written past the end";
      }
    }
  }
}

TEST(StreamingCopy, WidensUnits) {
  std::vector<std::uint16_t> units;
  for (int i = 0; i < 37; ++i) {
    units.push_back(static_cast<std::uint16_t>(0xFFF0 + i * 977));
  }
  for (std::size_t offset : {0u, 1u, 3u}) {
    std::vector<std::uint32_t> words(40, 0xDEADBEEF);
    CopyWiden16To32(words.data() + offset, units.data(), 33);
    for (std::size_t i = 0; i < 33; ++i) {
      EXPECT_EQ(words[offset + i], units[i]);
    }
    EXPECT_EQ(words[offset + 33], 0xDEADBEEFu);
  }
}

TEST(CompiledRegex, CompileMatchAndShare) {
  TCompiledRegex regex;
  EXPECT_FALSE(regex.Matches("anything"));
  regex.Compile("^Unit_[0-9]+$", false);
  EXPECT_TRUE(regex.Matches("Unit_42"));
  EXPECT_FALSE(regex.Matches("unit_42"));
  regex.Compile("^Unit_[0-9]+$", true);
  EXPECT_TRUE(regex.Matches("unit_42"));
  {
    TCompiledRegex copy = regex;
    regex.Compile("b", 0);
    EXPECT_TRUE(copy.Matches("UNIT_1")) << "a copy keeps the shared pattern alive";
    EXPECT_TRUE(regex.Matches("abc"));
  }
  regex.Compile("(unclosed", 0);
  EXPECT_TRUE(regex.IsEmpty());
  EXPECT_FALSE(regex.Matches("(unclosed"));
}

TEST(Clipboard, NoDisplayAnswersFailure) {
  EXPECT_EQ(CopyTextToClipboard(nullptr, "abc", 3), 0);
  EXPECT_EQ(CopyWideTextToClipboard(nullptr, u"abc", 3), 0);
}

} // namespace
} // namespace Qelvane
