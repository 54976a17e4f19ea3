// The command line: one table of argument lists and the settings they leave, the map-identifier
// reader, and mutated argument lists that must never crash the reader.
#include "application/process/CommandLine.h"

#include <gtest/gtest.h>

#include <random>

namespace Qelvane {
namespace {

using TCommandLineTestMap = std::array<std::uint8_t, 16>;

constexpr TCommandLineTestMap kCommandLineTestMap = {
    0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

struct TCommandLineCase {
  const char *Name;
  std::vector<std::string> Arguments; // after the program
  // What differs from the defaults.
  TCommandLineTestMap Map{};
  std::int32_t AILevel = 2;
  bool QuitAfterMap = false;
  std::string ReplayFile{};
  std::int32_t DirectoryManagerMode = 0;
  std::uint64_t Lobby = 0;
  std::string OptionsFile{};
  std::string BenchmarkFile{};
  std::string GameName{};
  bool IgnoreCloud = false;
};

TStartupSettings ParseCommandLineTestArguments(const std::vector<std::string> &arguments) {
  std::vector<std::string> all = {"qelvane"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  TStartupSettings settings;
  ParseCommandLineArguments(all, settings);
  return settings;
}

TEST(CommandLine, ArgumentListsLeaveTheirSettings) {
  const std::string path258(258, 'p');
  const std::string path259(259, 'p');
  const std::string guid = "{01234567-89AB-CDEF-0123-456789ABCDEF}";
  const std::vector<TCommandLineCase> cases = {
      {.Name = "map and quit",
       .Arguments = {"-MAPID", guid, "-quitaftermap"},
       .Map = kCommandLineTestMap,
       .QuitAfterMap = true},
      {.Name = "quit without map", .Arguments = {"-quitaftermap"}},
      {.Name = "lower-case hex and slash",
       .Arguments = {"/mapid", "{01234567-89ab-cdef-0123-456789abcdef}", "/QuitAfterMap"},
       .Map = kCommandLineTestMap,
       .QuitAfterMap = true},
      {.Name = "white space inside the map",
       .Arguments = {"-mapid", " { 01234567-89AB-CDEF-0123-456789ABCDEF } "},
       .Map = kCommandLineTestMap},
      {.Name = "trailing text after the brace",
       .Arguments = {"-mapid", guid + "xyz"},
       .Map = kCommandLineTestMap},
      // The bad value is visited on its own and skipped; the level after it is still read.
      {.Name = "bad map consumes only the option",
       .Arguments = {"-mapid", "-ialevel", "4"},
       .AILevel = 4},
      {.Name = "cut map",
       .Arguments = {"-mapid", "{01234567-89AB-CDEF-0123-456789ABCD}", "-quitaftermap"}},
      {.Name = "map without hyphens",
       .Arguments = {"-mapid", "{0123456789ABCDEF0123456789ABCDEF}"}},
      {.Name = "level not a number", .Arguments = {"-ialevel", "abc"}},
      {.Name = "level read as a stream", .Arguments = {"-ialevel", "3x"}, .AILevel = 3},
      {.Name = "negative level", .Arguments = {"-IALEVEL", "-1"}, .AILevel = -1},
      {.Name = "level out of range", .Arguments = {"-ialevel", "99999999999"}},
      {.Name = "level last", .Arguments = {"-ialevel"}},
      {.Name = "lobby with letters", .Arguments = {"+connect_lobby", "123x"}},
      {.Name = "lobby",
       .Arguments = {"+CONNECT_LOBBY", "109775241021923456"},
       .Lobby = 109775241021923456ull},
      // A store option written with '-' is no program option.
      {.Name = "lobby with minus", .Arguments = {"-connect_lobby", "5"}},
      {.Name = "options file of 258",
       .Arguments = {"-optionfile", path258},
       .OptionsFile = path258},
      {.Name = "options file of 259", .Arguments = {"-optionfile", path259}},
      {.Name = "benchmark file",
       .Arguments = {"-benchmarkfile", "bench.csv"},
       .BenchmarkFile = "bench.csv"},
      {.Name = "replay last", .Arguments = {"/REPLAY"}},
      {.Name = "replay",
       .Arguments = {"-replay", "a.rpl"},
       .ReplayFile = "a.rpl",
       .DirectoryManagerMode = 3},
      {.Name = "game name", .Arguments = {"-GameName", "Kordane"}, .GameName = "Kordane"},
      {.Name = "cloud files", .Arguments = {"-ignoresteamcloudfiles"}, .IgnoreCloud = true},
      {.Name = "unknown and plain arguments",
       .Arguments = {"--version", "-bogus", "plain", "+x", "-", "/", ""}},
      {.Name = "name with a suffix", .Arguments = {"-quitaftermapx", "-replayx", "a.rpl"}},
      {.Name = "non-ASCII path",
       .Arguments = {"-optionfile", "/tmp/\xC3\xA9t\xC3\xA9.ini"},
       .OptionsFile = "/tmp/\xC3\xA9t\xC3\xA9.ini"},
  };
  for (const TCommandLineCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TStartupSettings settings = ParseCommandLineTestArguments(c.Arguments);
    EXPECT_EQ(settings.MapToStart, c.Map);
    EXPECT_EQ(settings.AILevel, c.AILevel);
    EXPECT_EQ(settings.QuitAfterMap, c.QuitAfterMap);
    EXPECT_EQ(settings.ReplayFile, c.ReplayFile);
    EXPECT_EQ(settings.DirectoryManagerMode, c.DirectoryManagerMode);
    EXPECT_EQ(settings.LobbyToJoin, c.Lobby);
    EXPECT_EQ(settings.OptionsFile, c.OptionsFile);
    EXPECT_EQ(settings.BenchmarkFile, c.BenchmarkFile);
    EXPECT_EQ(settings.GameName, c.GameName);
    EXPECT_EQ(settings.IgnoreStoreCloudFiles, c.IgnoreCloud);
  }
}

// A lobby value that is not taken is visited as an argument of its own: here it is an option.
TEST(CommandLine, RefusedLobbyValueIsVisitedOnItsOwn) {
  const TStartupSettings settings = ParseCommandLineTestArguments(
      {"+connect_lobby", "-quitaftermap", "-mapid", "{01234567-89AB-CDEF-0123-456789ABCDEF}"});
  EXPECT_EQ(settings.LobbyToJoin, 0u);
  EXPECT_TRUE(settings.QuitAfterMap);
}

TEST(CommandLine, SkippedArgumentsAreListedInOrderWithWhyTheyWereSkipped) {
  const std::vector<std::string> arguments = {"qelvane", "--bogus", "-ialevel",      "abc",
                                              "-mapid",  "{bad}",   "+other",        "/IALEVEL",
                                              "3",       "plain",   "-quitaftermap", "-replay"};
  TStartupSettings settings;
  std::vector<TSkippedArgument> skipped;
  ParseCommandLineArguments(arguments, settings, &skipped);
  EXPECT_EQ(settings.AILevel, 3) << "what reads is still taken";
  const std::vector<std::pair<std::string, bool>> expected = {
      {"--bogus", false}, {"abc", false},   {"{bad}", false},
      {"+other", false},  {"plain", false}, {"-replay", true}};
  ASSERT_EQ(skipped.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(skipped[i].Text, expected[i].first) << i;
    EXPECT_EQ(skipped[i].MissingValue, expected[i].second) << i;
  }
  EXPECT_EQ(DescribeSkippedArgument(skipped[0]),
            "qelvane: skipping '--bogus': not an option of the program (--help lists them)\n");
  EXPECT_EQ(DescribeSkippedArgument(skipped.back()),
            "qelvane: skipping '-replay': it needs a value after it\n");
}

TEST(CommandLine, HelpAndVersionAreTheTwoQuestionsAskedBeforeTheStart) {
  const struct {
    std::vector<std::string> Arguments;
    ECommandLineRequest Request;
  } cases[] = {
      {{"qelvane"}, ECommandLineRequest::Start},
      {{"qelvane", "-ialevel", "3"}, ECommandLineRequest::Start},
      {{"qelvane", "--version"}, ECommandLineRequest::Version},
      {{"qelvane", "-ialevel", "3", "--help", "--version"}, ECommandLineRequest::Help},
      {{"qelvane", "--version", "--help"}, ECommandLineRequest::Version},
      // The options of the program are written with one '-' or '/': these are not the questions.
      {{"qelvane", "-help", "/version", "--HELP"}, ECommandLineRequest::Start},
      {{"--help"}, ECommandLineRequest::Start}, // the program's own name
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FindCommandLineRequest(c.Arguments), c.Request)
        << ::testing::PrintToString(c.Arguments);
  }
  const std::string usage = GetCommandLineUsage();
  for (const char *option :
       {"-mapid", "-ialevel", "-optionfile", "-benchmarkfile", "-quitaftermap", "-replay",
        "-ignoresteamcloudfiles", "-gamename", "+connect_lobby", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

TEST(CommandLine, MapIdentifierReaderRefusesEveryMalformedPlace) {
  TCommandLineTestMap bytes{};
  const char16_t *refused[] = {
      u"",
      u"01234567-89AB-CDEF-0123-456789ABCDEF}",
      u"{01234567-89AB-CDEF-0123-456789ABCDEF",
      u"{0123456G-89AB-CDEF-0123-456789ABCDEF}",
      u"{01234567_89AB-CDEF-0123-456789ABCDEF}",
      u"{01234567-89AB-CDEF-0123-456789ABCDEF-}",
      u"{012345678-9AB-CDEF-0123-456789ABCDEF}",
      u"{01234567-89AB-CDEF-0123-456789ABCDE}",
  };
  for (const char16_t *text : refused) {
    EXPECT_FALSE(ReadMapIdentifier(text, bytes)) << std::u16string(text).size();
  }
  ASSERT_TRUE(ReadMapIdentifier(u"{FFFFFFFF-0000-0000-0000-00000000000a}", bytes));
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[15], 0x0A);
}

// Random bytes, huge numbers and cut identifiers: the reader stores what it can and never fails.
TEST(CommandLineRobustness, MutatedArgumentListsNeverCrash) {
  std::mt19937 random(20240611u);
  const std::vector<std::string> seeds = {"-mapid",
                                          "{01234567-89AB-CDEF-0123-456789ABCDEF}",
                                          "-ialevel",
                                          "2147483648",
                                          "+connect_lobby",
                                          "18446744073709551616",
                                          "-optionfile",
                                          std::string(300, 'o'),
                                          "-replay",
                                          "x.rpl",
                                          "-quitaftermap",
                                          "/gamename",
                                          "-benchmarkfile",
                                          "-ignoresteamcloudfiles",
                                          "-999999999999999999999999"};
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::string> arguments = {"qelvane"};
    const int count = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) {
      std::string argument = seeds[random() % seeds.size()];
      switch (random() % 4) {
      case 0: // cut
        argument.resize(argument.empty() ? 0 : random() % argument.size());
        break;
      case 1: // random bytes, invalid encodings included
        for (int n = static_cast<int>(random() % 40); n > 0; --n) {
          argument.push_back(static_cast<char>(random() % 256));
        }
        break;
      case 2: // a flipped byte
        if (!argument.empty()) {
          argument[random() % argument.size()] = static_cast<char>(random() % 256);
        }
        break;
      default:
        break;
      }
      arguments.push_back(argument);
    }
    TStartupSettings settings;
    ParseCommandLineArguments(arguments, settings);
    EXPECT_LT(settings.OptionsFile.size(), kStartupPathBufferSize - 1);
    EXPECT_LT(settings.BenchmarkFile.size(), kStartupPathBufferSize - 1);
    EXPECT_TRUE(!settings.QuitAfterMap || settings.HasMapToStart());
  }
}

} // namespace
} // namespace Qelvane
