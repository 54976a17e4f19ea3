// The user table: users made at their first shared session with their connection states, sessions
// added and removed, the users' end with its usage-tracking events, the net statistics, and the
// local user, who has no connection states.
#include "network/online/zmx/ZmxTracking.h"
#include "network/online/zmx/ZmxUserManager.h"
#include "network/online/zmx/tests/ZmxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::ZMX::Testing {
namespace {

using Strings = std::vector<std::string>;

// Records the usage-tracking events while it lives.
class TRecordedTracking {
public:
  TRecordedTracking() {
    Events().clear();
    SetZmxTrackingSink(&Record);
  }
  ~TRecordedTracking() { SetZmxTrackingSink(nullptr); }
  static Strings &Events() {
    static Strings events;
    return events;
  }

private:
  static void Record(std::int32_t kind, const char *key, const std::string &text) {
    Events().push_back(std::to_string(kind) + " " + key + " " + text);
  }
};

class ZmxUsersTest : public ::testing::Test, protected TOfflineStub {
protected:
  TZmxUserManager &Users() { return *Stub.GetUserManager(); }
  Strings &Log() { return Parts.Connections->Log; }
};

TEST_F(ZmxUsersTest, TheInvalidAndTheBroadcastIdsAreRefused) {
  const struct {
    bool Add;
    ZmxUserId Id;
    const char *Line;
  } cases[] = {
      {true, kInvalidUserId, "TZmxUserManager::AddUser() -> Failed (reason : invalid ZmxUserId)"},
      {true, 0, "TZmxUserManager::AddUser() -> Failed (reason : cannot use broadcase Id)"},
      {false, kInvalidUserId,
       "TZmxUserManager::RemoveUser() -> Failed (reason : invalid ZmxUserId)"},
      {false, 0, "TZmxUserManager::RemoveUser() -> Failed (reason : cannot remove broadcast Id)"},
  };
  for (const auto &test : cases) {
    TRecordedNetworkLog log;
    const std::uint64_t errors = Network::GetNetworkLogCount(1);
    EXPECT_FALSE(test.Add ? Users().AddUser(test.Id, 1, 0) : Users().RemoveUser(test.Id, 1, 0));
    EXPECT_EQ(log.GetLines(), (std::vector<std::pair<std::int32_t, std::string>>{{1, test.Line}}));
    EXPECT_EQ(Network::GetNetworkLogCount(1), errors + 1);
  }
  EXPECT_EQ(Users().GetUserCount(), 0u);
  EXPECT_TRUE(Log().empty());
}

TEST_F(ZmxUsersTest, ARemoteUserGetsItsConnectionStatesAndHearsOfEverySessionAdded) {
  ASSERT_TRUE(Users().AddUser(42, 100, 3));
  EXPECT_EQ(Log(), (Strings{"create Steam", "create DirectTCP", "create Stun", "create Relay",
                            "user-added 42", "added DirectTCP 100", "added Stun 100",
                            "added Steam 100", "added Relay 100"}));
  TZmxUser *user = Users().FindUser(42);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->TakeNextPacketIdToSend(), 0u);
  user->OnExpectedPacketDelivered();

  // A new session: the session only.
  Log().clear();
  ASSERT_TRUE(Users().AddUser(42, 200, 5));
  EXPECT_EQ(Log(), (Strings{"added DirectTCP 200", "added Stun 200", "added Steam 200",
                            "added Relay 200"}));
  // A known session: its player id and transport stay, the states still hear of it.
  ASSERT_TRUE(user->SetConnectionType(100, ConnectionTypeStun));
  Log().clear();
  ASSERT_TRUE(Users().AddUser(42, 100, 9));
  EXPECT_EQ(Log(), (Strings{"added DirectTCP 100", "added Stun 100", "added Steam 100",
                            "added Relay 100"}));
  EXPECT_EQ(Users().GetSessionPlayerId(42, 100), 3);
  EXPECT_EQ(user->GetConnectionType(100), ConnectionTypeStun);
  EXPECT_EQ(Users().GetUserCount(), 1u);

  // One of two sessions removed: the user keeps its states and its packet numbering.
  Log().clear();
  ASSERT_TRUE(Users().RemoveUser(42, 200, 5));
  EXPECT_EQ(Log(), (Strings{"removed DirectTCP 200", "removed Stun 200", "removed Steam 200",
                            "removed Relay 200"}));
  ASSERT_EQ(Users().FindUser(42), user);
  EXPECT_FALSE(Users().IsUserInSession(42, 200));
  EXPECT_TRUE(Users().IsUserInSession(42, 100));
  EXPECT_NE(user->GetConnectionInfo(ConnectionTypeRelay), nullptr);
  EXPECT_EQ(user->GetNextPacketIdToSend(), 1u);
  EXPECT_EQ(user->GetNextPacketIdExpected(), 1u);
  EXPECT_EQ(Users().GetSessionPlayerId(42, 200), -1);
  EXPECT_FALSE(Users().RemoveUser(43, 100, 3)) << "an unknown user";
}

TEST_F(ZmxUsersTest, AUsersEndReportsTheAveragePingOfEveryTransport) {
  TRecordedTracking tracking;
  ASSERT_TRUE(Users().AddUser(42, 100, 3));
  IUserConnectionInfo *stun = Users().FindUser(42)->GetConnectionInfo(ConnectionTypeStun);
  // Round trips of 40 and 45 ms: the average is 42 (whole milliseconds).
  stun->OnPingSent(1000);
  stun->OnPongReceived(1, Clock, 1040);
  stun->OnPingSent(2000);
  stun->OnPongReceived(2, Clock, 2045);
  TRecordedNetworkLog log;
  Log().clear();
  ASSERT_TRUE(Users().RemoveUser(42, 100, 3));
  EXPECT_EQ(Users().FindUser(42), nullptr);
  EXPECT_EQ(Log(), (Strings{"removed DirectTCP 100", "removed Stun 100", "removed Steam 100",
                            "removed Relay 100", "user-removed 42"}));
  EXPECT_TRUE(log.Contains("TZmxUser::~TZmxUser() -> User 42"));
  EXPECT_EQ(TRecordedTracking::Events(),
            (Strings{"78 AveragePing ConnectionType : DirectTCP No AveragePing computed.",
                     "78 AveragePing ConnectionType : Stun AveragePing : 42",
                     "78 AveragePing ConnectionType : Steam No AveragePing computed.",
                     "78 AveragePing ConnectionType : Relay No AveragePing computed."}));
}

TEST_F(ZmxUsersTest, NetStatisticsComeFromTheFirstSessionWithATransport) {
  std::uint32_t roundTrip = 1;
  float loss = 2;
  {
    TRecordedNetworkLog log;
    EXPECT_FALSE(Users().GetUserNetStats(42, roundTrip, loss));
    EXPECT_TRUE(log.Contains(
        "TZmxUserManager::GetUserNetStats() -> Failed (reason : user id not found : 42)"));
    EXPECT_EQ(roundTrip, 1u);
    EXPECT_EQ(loss, 2.0f);
  }
  ASSERT_TRUE(Users().AddUser(42, 100, 3));
  ASSERT_TRUE(Users().AddUser(42, 200, 4));
  EXPECT_FALSE(Users().GetUserNetStats(42, roundTrip, loss)) << "every session is Invalid";
  EXPECT_EQ(roundTrip, 9999u);
  EXPECT_EQ(loss, 100.0f);

  TZmxUser &user = *Users().FindUser(42);
  IUserConnectionInfo &relay = *user.GetConnectionInfo(ConnectionTypeRelay);
  // 25 pings: 21 answered in 30 ms, the last four lost; losses count from the 21st ping on.
  for (std::uint32_t ping = 1; ping <= 25; ++ping) {
    relay.OnPingSent(ping * 1000);
    if (ping <= 21) {
      relay.OnPongReceived(ping, Clock, ping * 1000 + 30);
    } else {
      relay.OnPingTimedOut();
    }
  }
  ASSERT_TRUE(user.SetConnectionType(200, ConnectionTypeRelay));
  EXPECT_TRUE(Stub.GetUserNetStats(42, roundTrip, loss));
  EXPECT_EQ(roundTrip, 9999u) << "the last ping was lost";
  EXPECT_FLOAT_EQ(loss, 4 * 100.0f / 25);
  EXPECT_EQ(relay.GetAveragePing(), 30);
  // A pong for a ping that is not pending changes nothing.
  relay.OnPongReceived(25, Clock, 99999);
  EXPECT_EQ(relay.GetLastRoundTrip(), 9999u);
}

TEST(ZmxLocalUserTest, TheLocalUserHasNoConnectionStates) {
  TRecordingParts parts;
  TDoubleStub stub(parts.MakeEnvironment());
  ASSERT_TRUE(stub.Double.IsRunning());
  stub.Double.DefineUser("login=localuser userid=8080");
  ASSERT_TRUE(stub.LogIn("localuser"));
  parts.Connections->Log.clear();
  TZmxUserManager &users = *stub.Stub->GetUserManager();
  ASSERT_TRUE(users.AddUser(8080, 1, 0));
  const TZmxUser *local = users.FindUser(8080);
  ASSERT_NE(local, nullptr);
  EXPECT_TRUE(local->IsLocalUser());
  for (std::int32_t type = 0; type <= kConnectionTypeCount; ++type) {
    EXPECT_EQ(local->GetConnectionInfo(type), nullptr);
  }
  ASSERT_TRUE(users.RemoveUser(8080, 1, 0));
  EXPECT_TRUE(parts.Connections->Log.empty()) << "the connection manager never hears of it";
}

} // namespace
} // namespace Qelvane::ZMX::Testing
