// Game sessions: joined and searched sessions, players with the local user among them, the host,
// properties, packets to and from players, and the sessions' relay connections.
#include "network/online/zmx/ZmxSessionManager.h"
#include "network/online/zmx/ZmxStub.h"
#include "network/online/zmx/ZmxUserManager.h"
#include "network/online/zmx/tests/ZmxTestSupport.h"
#include "network/transport/NativeSocket.h"

#include "core/platform/SocketPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::ZMX::Testing {
namespace {

using Strings = std::vector<std::string>;

class ZmxSessionsTest : public ::testing::Test, protected TOfflineStub {
protected:
  TZmxSessionManager &Sessions() { return *Stub.GetSessionManager(); }
  Strings &Log() { return Parts.Connections->Log; }
  // A packet of three bytes on channel 0x21.
  static Network::TNetworkPacketRef GamePacket() {
    const std::uint8_t bytes[] = {1, 2, 3};
    Network::TNetworkPacketRef packet = Network::TNetworkPacket::Create(sizeof bytes, bytes);
    packet->SetChannel(0x21);
    return packet;
  }
  // A relay connection: one end of a local pair, the other kept to see it close.
  std::unique_ptr<Network::TNativeSocket> RelayConnection(Platform::SocketEnd &peer) {
    Platform::SocketEnd near;
    EXPECT_EQ(Platform::CreateSocketPair(near, peer), 0);
    int error = 0;
    EXPECT_TRUE(Platform::SetSocketNonBlocking(peer.GetDescriptor(), error));
    return std::make_unique<Network::TNativeSocket>(near.Release(), nullptr);
  }
  // True when the peer's end sees its connection closed.
  static bool IsClosed(Platform::SocketEnd &peer) {
    char byte = 0;
    int error = 0;
    return Platform::ReceiveOnSocket(peer.GetDescriptor(), &byte, 1, error) == 0;
  }
};

TEST_F(ZmxSessionsTest, JoinedAndSearchedSessionsAreHeldOnce) {
  EXPECT_TRUE(Sessions().AddSession(1, 2));
  EXPECT_FALSE(Sessions().AddSession(1, 0));
  EXPECT_EQ(Sessions().GetLocalUserCurrentState(1), 2) << "the first add stands";
  EXPECT_TRUE(Sessions().AddRefreshedSession(2, 6));
  EXPECT_FALSE(Sessions().AddRefreshedSession(2, 1));
  EXPECT_EQ(Sessions().GetNbPlayers(2), 6u) << "a searched session has the searched count";
  EXPECT_EQ(Sessions().GetNbPlayers(1), 0u);
  EXPECT_EQ(Sessions().GetLocalSessionPlayerId(1), -1);
  {
    TRecordedNetworkLog log;
    EXPECT_EQ(Sessions().GetNbPlayers(3), 0u);
    EXPECT_TRUE(
        log.Contains("TZmxSessionManager::GetNbPlayers(3) failed (reason : Session not found)"));
  }
  // The stub answers 0 while not connected.
  EXPECT_EQ(Stub.GetNbPlayers(2), 0u);
  Sessions().ClearRefreshedSessions();
  TRecordedNetworkLog log;
  EXPECT_EQ(Sessions().GetNbPlayers(2), 0u);
  EXPECT_EQ(log.GetLines().size(), 1u);
}

TEST_F(ZmxSessionsTest, PropertiesLiveInJoinedAndSearchedSessions) {
  ASSERT_TRUE(Sessions().AddSession(1, 0));
  ASSERT_TRUE(Sessions().AddRefreshedSession(2, 3));
  EXPECT_TRUE(Sessions().ChangeProperty(1, 6, "1"));
  EXPECT_TRUE(Sessions().ChangeProperty(1, 6, "0"));
  EXPECT_TRUE(Sessions().ChangeProperty(2, 0, "20"));
  std::string value = "stale";
  Sessions().GetProperty(1, 6, value);
  EXPECT_EQ(value, "0");
  Sessions().GetProperty(2, 0, value);
  EXPECT_EQ(value, "20");
  Sessions().GetProperty(1, 4, value);
  EXPECT_EQ(value, "") << "an unknown key";
  TRecordedNetworkLog log;
  value = "stale";
  Sessions().GetProperty(9, 0, value);
  EXPECT_EQ(value, "");
  EXPECT_FALSE(Sessions().ChangeProperty(9, 0, "x"));
  EXPECT_EQ(log.GetLines(),
            (std::vector<std::pair<std::int32_t, std::string>>{
                {1, "TZmxSessionManager::GetProperty(9) failed (reason : Session not found)"},
                {0, "TZmxSessionManager::ChangeProperty(9) failed (reason : Session not found)"}}));
}

TEST_F(ZmxSessionsTest, PlayersTheLocalUserAndTheHost) {
  ASSERT_TRUE(Sessions().AddSession(1, 0));
  ASSERT_TRUE(Sessions().AddNewUser(1, 500, 4, true, false));
  {
    TRecordedNetworkLog log;
    // The local user once more with the same player id: refused, its id stays.
    EXPECT_FALSE(Sessions().AddNewUser(1, 500, 4, true, false));
    EXPECT_TRUE(log.Contains("TZmxInternalSession::AddUser() -> failed (reason : Nb player doesn't "
                             "change)"));
  }
  EXPECT_EQ(Sessions().GetLocalSessionPlayerId(1), 4);
  ASSERT_TRUE(Sessions().AddNewUser(1, 600, 5, false, true));
  EXPECT_EQ(Sessions().GetNbPlayers(1), 2u);
  EXPECT_EQ(Sessions().GetUserId(1, 5), 600u);
  EXPECT_EQ(Sessions().GetUserId(1, 6), kInvalidUserId);
  EXPECT_TRUE(Sessions().HasPlayer(1, 4));
  ASSERT_NE(Sessions().GetPlayers(1), nullptr);
  EXPECT_EQ(Sessions().GetPlayers(1)->size(), 2u);
  EXPECT_EQ(Sessions().GetPlayers(2), nullptr);
  EXPECT_TRUE(Stub.GetUserManager()->IsUserInSession(600, 1));

  EXPECT_FALSE(Sessions().ChangeSessionOwner(1, 5));
  EXPECT_TRUE(Sessions().ChangeSessionOwner(1, 4)) << "the local user is the host now";
  {
    TRecordedNetworkLog log;
    EXPECT_FALSE(Sessions().ChangeSessionOwner(2, 4));
    EXPECT_TRUE(log.Contains("TZmxSessionManager::ChangeSessionOwner() -> Failed (reason : "
                             "session not found, session id : 2)"));
  }
  EXPECT_TRUE(Sessions().RemoveUser(1, 5));
  EXPECT_FALSE(Sessions().RemoveUser(1, 5));
  EXPECT_EQ(Stub.GetUserManager()->FindUser(600), nullptr);
  EXPECT_FALSE(Sessions().AddNewUser(2, 700, 1, false, false)) << "an unknown session";
  // The player who comes through the relay was announced to the connection manager.
  EXPECT_TRUE(std::find(Log().begin(), Log().end(), "via-relay 600 1 1") != Log().end());
}

TEST_F(ZmxSessionsTest, OthersComingAndGoingAreNotReportedBeforeTheLocalUserEntered) {
  ASSERT_TRUE(Sessions().AddSession(1, 2));
  EXPECT_FALSE(Stub.InternalAddPlayer(1, 600, 5, false, false));
  EXPECT_TRUE(Sessions().HasPlayer(1, 5)) << "the player is held all the same";
  EXPECT_TRUE(Stub.InternalAddPlayer(1, 500, 4, true, false)) << "the local user is reported";
  EXPECT_FALSE(Stub.InternalRemovePlayer(1, 5));
  EXPECT_FALSE(Sessions().HasPlayer(1, 5));
  Sessions().SetLocalUserCurrentState(1, 0);
  EXPECT_TRUE(Stub.InternalAddPlayer(1, 600, 5, false, false));
  EXPECT_TRUE(Stub.InternalRemovePlayer(1, 5));
  TRecordedNetworkLog log;
  Sessions().SetLocalUserCurrentState(9, 0);
  EXPECT_TRUE(log.Contains("TZmxSessionManager::SetLocalUserCurrentState() -> Failed (reason : "
                           "session not found, session id : 9)"));
}

TEST_F(ZmxSessionsTest, PacketsToPlayersNameTheirUsers) {
  ASSERT_TRUE(Sessions().AddSession(1, 0));
  ASSERT_TRUE(Sessions().AddNewUser(1, 600, 5, false, false));
  Log().clear();
  const Network::TNetworkPacketRef packet = GamePacket();
  EXPECT_TRUE(Stub.SendPacketTo(1, -1, *packet, 3));
  EXPECT_TRUE(Stub.SendPacketTo(1, 5, *packet, 0));
  TRecordedNetworkLog log;
  EXPECT_FALSE(Stub.SendPacketTo(1, 6, *packet, 0));
  EXPECT_TRUE(log.Contains("TZmxStubPrivate::SendPacketTo(session id : 1, target id : 6) -> Failed "
                           "(reason : target not found)"));
  EXPECT_EQ(Log(), (Strings{"send 0 1 33 3 3", "send 600 1 33 3 0"}));
}

TEST_F(ZmxSessionsTest, APacketFromSomeoneOutsideTheSessionIsDropped) {
  ASSERT_TRUE(Sessions().AddSession(1, 0));
  ASSERT_TRUE(Sessions().AddNewUser(1, 600, 5, false, false));
  ASSERT_TRUE(Sessions().AddSession(2, 0));
  const Network::TNetworkPacketRef packet = GamePacket();
  TRecordedNetworkLog log;
  EXPECT_TRUE(Stub.ReceivePacketFromUserSocket(600, 2, *packet));
  EXPECT_TRUE(Stub.ReceivePacketFromUserSocket(601, 1, *packet));
  EXPECT_TRUE(Listener.Events.empty());
  EXPECT_TRUE(log.Contains("TZmxStubPrivate::ReceivePacketFromUserSocket() -> Drop packet (reason "
                           ": user 600 has not access to session 2)"));
  EXPECT_TRUE(log.Contains("TZmxStubPrivate::ReceivePacketFromUserSocket() -> Drop packet (reason "
                           ": user 601 has not access to session 1)"));
  EXPECT_TRUE(Stub.ReceivePacketFromUserSocket(600, 1, *packet));
  EXPECT_EQ(Listener.Events, (Strings{"packet 1 5 600 33"}));
}

TEST_F(ZmxSessionsTest, ARelayConnectionIsKeptOnlyForAHeldSessionAndASuccess) {
  ASSERT_TRUE(Sessions().AddSession(1, 0));
  Sessions().SetRelayServer(1, 0x0A000002, 0);
  EXPECT_TRUE(std::find(Log().begin(), Log().end(), "relay-connect 1 167772162 0 30000") ==
              Log().end())
      << "no connection without a port";
  Sessions().SetRelayServer(1, 0x0A000002, 9000);
  EXPECT_EQ(Sessions().FindSession(1)->RelayOperation, 77);

  Platform::SocketEnd refusedPeer;
  Stub.OnConnectToRelayServerResult(1, RelayConnection(refusedPeer), 1);
  EXPECT_TRUE(IsClosed(refusedPeer)) << "a failed attempt's connection is closed";
  EXPECT_FALSE(Sessions().IsConnectedToRelay(1));
  EXPECT_EQ(Sessions().FindSession(1)->RelayOperation, -1);

  Platform::SocketEnd firstPeer;
  Stub.OnConnectToRelayServerResult(1, RelayConnection(firstPeer), 0);
  EXPECT_TRUE(Sessions().IsConnectedToRelay(1));
  Platform::SocketEnd secondPeer;
  Stub.OnConnectToRelayServerResult(1, RelayConnection(secondPeer), 0);
  EXPECT_TRUE(IsClosed(firstPeer)) << "a newer connection replaces the older";
  EXPECT_TRUE(Sessions().IsConnectedToRelay(1));

  // A session left meanwhile: the new connection is closed and nothing changes.
  Platform::SocketEnd latePeer;
  TRecordedNetworkLog log;
  Stub.OnConnectToRelayServerResult(2, RelayConnection(latePeer), 0);
  EXPECT_TRUE(IsClosed(latePeer));
  EXPECT_TRUE(log.Contains(
      "TZmxSessionManager::OnConnectToRelayServerResult() -> Result Success for session 2"));
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "relay-connected 1"), 2);
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "relay-connected 2"), 0);

  EXPECT_TRUE(Sessions().RemoveSession(1));
  EXPECT_TRUE(IsClosed(secondPeer)) << "the session's end closes its relay connection";
  EXPECT_FALSE(Sessions().RemoveSession(1));
}

TEST_F(ZmxSessionsTest, GameResultsGoToTheRelayOfAHeldSession) {
  ASSERT_TRUE(Sessions().AddSession(1, 0));
  const Network::TNetworkPacketRef packet = GamePacket();
  Log().clear();
  EXPECT_TRUE(Stub.SendGameResult(1, *packet));
  EXPECT_TRUE(Stub.SendRelayControl(1, 1));
  TRecordedNetworkLog log;
  EXPECT_FALSE(Stub.SendGameResult(2, *packet));
  EXPECT_TRUE(log.Contains("TZmxStubPrivate::SendGameResult() -> Unable to send game results, "
                           "session does not exist anymore. SessionId: 2"));
  EXPECT_EQ(Log(), (Strings{"relay-send 1 33 3", "relay-send 1 196 1"}));
}

TEST_F(ZmxSessionsTest, RemovingASessionRemovesItsPlayersFromTheUsers) {
  ASSERT_TRUE(Sessions().AddSession(1, 0));
  ASSERT_TRUE(Sessions().AddSession(2, 0));
  ASSERT_TRUE(Sessions().AddNewUser(1, 600, 5, false, false));
  ASSERT_TRUE(Sessions().AddNewUser(2, 600, 1, false, false));
  ASSERT_TRUE(Sessions().AddNewUser(1, 700, 6, false, false));
  EXPECT_EQ(Stub.GetUserManager()->GetUserCount(), 2u);
  ASSERT_TRUE(Sessions().RemoveSession(1));
  EXPECT_EQ(Stub.GetUserManager()->GetUserCount(), 1u);
  EXPECT_TRUE(Stub.GetUserManager()->IsUserInSession(600, 2));
  evector<std::uint32_t> ids;
  Sessions().CollectSessionIds(ids);
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0], 2u);
}

} // namespace
} // namespace Qelvane::ZMX::Testing
