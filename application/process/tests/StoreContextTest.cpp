// The store session and the interfaces the game asks it for.
#include "application/process/StoreContext.h"
#include "core/testsupport/ChildProcessRunner.h"
#include "core/testsupport/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Qelvane {
namespace {

namespace Store = Platform::Store;

TEST(StoreContext, OpenSessionGivesAllElevenInterfaces) {
  TStoreContext context;
  EXPECT_FALSE(InitialiseStoreInterfaces(context)); // no session yet
  ASSERT_TRUE(Store::InitSafe());
  ASSERT_TRUE(InitialiseStoreInterfaces(context));
  const struct {
    const Store::StoreInterface *Got;
    const char *Version;
  } expected[] = {
      {context.User, "SteamUser016"},
      {context.Friends, "SteamFriends011"},
      {context.Utilities, "SteamUtils005"},
      {context.MatchMaking, "SteamMatchMaking009"},
      {context.MatchMakingServers, "SteamMatchMakingServers002"},
      {context.UserStatistics, "STEAMUSERSTATS_INTERFACE_VERSION010"},
      {context.Applications, "STEAMAPPS_INTERFACE_VERSION005"},
      {context.Networking, "SteamNetworking005"},
      {context.RemoteStorage, "STEAMREMOTESTORAGE_INTERFACE_VERSION006"},
      {context.Screenshots, "STEAMSCREENSHOTS_INTERFACE_VERSION001"},
      {context.Http, "STEAMHTTP_INTERFACE_VERSION001"},
  };
  for (const auto &entry : expected) {
    ASSERT_NE(entry.Got, nullptr) << entry.Version;
    EXPECT_STREQ(entry.Got->version, entry.Version);
  }
  EXPECT_EQ(Store::GetInterface(Store::GetUser(), Store::GetPipe(), "SteamUser015"), nullptr);
  EXPECT_TRUE(Store::IsRunning());
  Store::Shutdown();
  EXPECT_FALSE(Store::IsSessionOpen());
  EXPECT_EQ(Store::GetInterface(1, 1, "SteamUser016"), nullptr);
}

TEST(StoreContext, UnreachableSettingMakesTheSessionFail) {
  const Platform::ProcessExit unreachable = TestSupport::RunTestBodyInChild(
      [] {
        EXPECT_FALSE(Store::IsRunning());
        EXPECT_FALSE(Store::InitSafe());
        EXPECT_FALSE(Store::IsSessionOpen());
      },
      {std::string(Store::kUnreachableVariable) + "=1"}, nullptr);
  EXPECT_EQ(unreachable.exitCode, TestSupport::kChildBodyReturned);
}

TEST(StoreContext, MissingInterfaceSettingStopsTheInterfacesThere) {
  const Platform::ProcessExit missing = TestSupport::RunTestBodyInChild(
      [] {
        ASSERT_TRUE(Store::InitSafe());
        TStoreContext context;
        EXPECT_FALSE(InitialiseStoreInterfaces(context));
        // Asked in order: the ones before the missing one were obtained, none after it.
        EXPECT_NE(context.UserStatistics, nullptr);
        EXPECT_EQ(context.Applications, nullptr);
        EXPECT_EQ(context.Networking, nullptr);
        Store::Shutdown();
      },
      {std::string(Store::kMissingInterfaceVariable) + "=STEAMAPPS_INTERFACE_VERSION005"}, nullptr);
  EXPECT_EQ(missing.exitCode, TestSupport::kChildBodyReturned);
}

TEST(StoreContext, MiniDumpGoesBesideTheCrashDumpWithItsCommentAndBuild) {
  TestSupport::TemporaryFolder folder;
  const std::string dump = folder.PathOf("000123_Kordane Final_1a.dmp");
  Store::SetMiniDumpComment("Kordane Final: Branch = b, Revision = 123, ReplayMode = 1");
  ASSERT_TRUE(Store::WriteMiniDump(0, 123, dump.c_str()));
  EXPECT_EQ(folder.ReadFile("000123_Kordane Final_1a.dmp.store"),
            "comment Kordane Final: Branch = b, Revision = 123, ReplayMode = 1\ncode 00000000\n"
            "build 123\n");
  // A comment longer than its room is cut, never written past it.
  Store::SetMiniDumpComment(std::string(2000, 'c').c_str());
  ASSERT_TRUE(Store::WriteMiniDump(7, 1, dump.c_str()));
  EXPECT_EQ(folder.ReadFile("000123_Kordane Final_1a.dmp.store"),
            "comment " + std::string(511, 'c') + "\ncode 00000007\nbuild 1\n");
  EXPECT_FALSE(Store::WriteMiniDump(0, 1, folder.PathOf("missing/x.dmp").c_str()));
  EXPECT_FALSE(Store::WriteMiniDump(0, 1, nullptr));
}

} // namespace
} // namespace Qelvane
