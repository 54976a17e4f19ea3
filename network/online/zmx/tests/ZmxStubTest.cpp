// The logged-in stub against the service double: frames at their limits, frames in pieces and
// together, the disconnection and what it leaves behind, the keep-alive on the stub's clock, a
// read for another descriptor, and the double's malformed frames.
#include "network/online/zmx/ZmxCallbackHelper.h"
#include "network/online/zmx/ZmxMessages.h"
#include "network/online/zmx/ZmxSessionManager.h"
#include "network/online/zmx/ZmxUserManager.h"
#include "network/online/zmx/tests/ZmxTestSupport.h"
#include "network/transport/BufferEventSocket.h"
#include "network/transport/OperationWithTimeOutManager.h"
#include "network/transport/PacketHelper.h"

#include <event2/buffer.h>
#include <event2/bufferevent.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::ZMX::Testing {
namespace {

using Strings = std::vector<std::string>;

// The double's frames received after the login (the information request and the proof).
constexpr std::size_t kLoginFrames = 2;
constexpr const char *kKeepAliveFrame = "e30000000000000000";

// A stub logged in as a user of its own.
class ZmxStubTest : public ::testing::Test {
protected:
  void LogIn(const std::string &login, const std::string &fields = "") {
    ASSERT_TRUE(Stub.Double.IsRunning());
    Login = login;
    Stub.Double.DefineUser("login=" + login + " userid=31337 " + fields);
    ASSERT_TRUE(Stub.LogIn(login));
    Stub.Listener.Events.clear();
  }
  void Send(const TBytes &bytes) { Stub.Double.Send(Login, Hex(bytes)); }
  bool WaitFor(const std::string &event) {
    return Stub.PumpUntil([&] { return Stub.Listener.Has(event); });
  }
  std::size_t FrameCount() { return Stub.Double.Frames(Login).size(); }

  TDoubleStub Stub;
  std::string Login;
};

TEST_F(ZmxStubTest, FramesUpTo4096BytesAreReadAndALongerLengthDisconnects) {
  LogIn("framelimits");
  // The longest frame: the general information followed by filler up to 4095 payload bytes.
  TBytes longest = GeneralInfoPayload();
  longest.resize(4095, 0xEE);
  // An empty frame in front is passed over; a frame of length 1 carries only its channel.
  Send(Concat({TBytes{0, 0}, Frame(0xEC, longest), Frame(0x44)}));
  ASSERT_TRUE(WaitFor("signal"));
  EXPECT_EQ(Stub.Listener.Events, (Strings{kGeneralInfoEvent, "signal"}));
  EXPECT_TRUE(Stub.Stub->IsConnected());

  TBytes tooLong = {0x10, 0x01, 0xEC};
  tooLong.resize(4097 + 2, 0);
  Send(tooLong);
  ASSERT_TRUE(WaitFor("status 0 0"));
  EXPECT_FALSE(Stub.Stub->IsConnected());
  EXPECT_EQ(Stub.Stub->GetSocket(), nullptr);
}

TEST_F(ZmxStubTest, AFrameInPiecesIsDispatchedWholeOnceItsLastByteCame) {
  LogIn("framepieces");
  const TBytes frame = Frame(0x42, SystemMessage('s', 5, 0, 0, 6));
  // Every way of cutting the frame in three pieces, the length field's two bytes apart included.
  for (std::size_t first = 1; first < frame.size(); ++first) {
    for (std::size_t second = first; second < frame.size(); ++second) {
      SCOPED_TRACE(std::to_string(first) + " " + std::to_string(second));
      Stub.Listener.Events.clear();
      Send(TBytes(frame.begin(), frame.begin() + first));
      Stub.Pump(1);
      if (second > first) {
        Send(TBytes(frame.begin() + first, frame.begin() + second));
        Stub.Pump(1);
      }
      EXPECT_TRUE(Stub.Listener.Events.empty());
      Send(TBytes(frame.begin() + second, frame.end()));
      ASSERT_TRUE(WaitFor("search-started 5 6"));
      EXPECT_EQ(Stub.Listener.Events.size(), 1u);
    }
  }
  EXPECT_TRUE(Stub.Stub->IsConnected());
}

TEST_F(ZmxStubTest, FramesThatArriveTogetherAreDispatchedInOrderInOnePass) {
  LogIn("frametogether");
  Send(Concat({Frame(0x44), Frame(0xEC, GeneralInfoPayload()),
               Frame(0x45, SystemMessage('r', 1, 0, 0, 2))}));
  ASSERT_TRUE(WaitFor("search-result 1 2"));
  EXPECT_EQ(Stub.Listener.Events, (Strings{"signal", kGeneralInfoEvent, "search-result 1 2"}));
}

TEST_F(ZmxStubTest, FramesThatCameWithTheAcceptanceAreNotLeftWaiting) {
  LogIn("eagerinformation", "accepted=info");
  EXPECT_TRUE(WaitFor(kGeneralInfoEvent));
}

TEST_F(ZmxStubTest, TheDisconnectionLeavesNoSessionNoUserIdAndNoLobbyReport) {
  LogIn("disconnected");
  TZmxSessionManager &sessions = *Stub.Stub->GetSessionManager();
  ASSERT_TRUE(sessions.AddSession(21, 0));
  ASSERT_TRUE(sessions.AddSession(22, 2));
  ASSERT_TRUE(Stub.Stub->InternalAddPlayer(21, 31337, 0, true, false));
  ASSERT_TRUE(Stub.Stub->InternalAddPlayer(21, 555, 1, false, false));
  ASSERT_TRUE(sessions.AddRefreshedSession(23, 4));
  EXPECT_EQ(*Stub.Stub->GetOwnUserId(), 31337u);

  TRecordedNetworkLog log;
  Send(Frame(0xE2, SystemMessage('m', 7, 0, 0, 0)));
  ASSERT_TRUE(WaitFor("status 0 7"));
  EXPECT_TRUE(log.Contains("Received a deconnection message from ZMX: ServerShutdown"));
  EXPECT_EQ(Stub.Listener.Events, (Strings{"status 0 7"})) << "no lobby left is reported";
  EXPECT_EQ(*Stub.Stub->GetOwnUserId(), kInvalidUserId);
  evector<std::uint32_t> left;
  sessions.CollectSessionIds(left);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(sessions.GetNbPlayers(23), 0u) << "the searched sessions are forgotten too";
  EXPECT_EQ(Stub.Stub->GetUserManager()->GetUserCount(), 0u);
  EXPECT_EQ(Stub.Stub->GetConnectionStatus(), ZmxConnectionStatus::Disconnected);
  EXPECT_EQ(Stub.Stub->GetPendingFrameLength(), 0u);
  // Both lobbies were left at the service while the connection was still open.
  ASSERT_TRUE(Stub.PumpUntil([&] { return FrameCount() == kLoginFrames + 2; }));
  const Strings frames = Stub.Double.Frames(Login);
  EXPECT_EQ(frames[kLoginFrames].substr(0, 10), "e946000000");
  EXPECT_EQ(frames[kLoginFrames].substr(10), "ffffffffffffffff00000015");
  EXPECT_EQ(frames[kLoginFrames + 1].substr(26), "00000016");
}

TEST_F(ZmxStubTest, AKeepAliveGoesOutAfterMoreThan30SecondsOfSilenceOnly) {
  LogIn("keepalive");
  // The proof went out at 0 ms on the stub's clock.
  Stub.AdvanceAndStep(30000);
  Stub.Pump(3);
  EXPECT_EQ(FrameCount(), kLoginFrames);
  Stub.AdvanceAndStep(1);
  ASSERT_TRUE(Stub.PumpUntil([&] { return FrameCount() == kLoginFrames + 1; }));
  EXPECT_EQ("0009" + Stub.Double.Frames(Login).back(), std::string("0009") + kKeepAliveFrame);
  EXPECT_EQ(ToHex(FromHex("0009" + std::string(kKeepAliveFrame))),
            "00 09 E3 00 00 00 00 00 00 00 00");

  Stub.AdvanceAndStep(29999);
  Stub.Pump(3);
  EXPECT_EQ(FrameCount(), kLoginFrames + 1) << "not again before another 30 s of silence";
  Stub.AdvanceAndStep(2);
  ASSERT_TRUE(Stub.PumpUntil([&] { return FrameCount() == kLoginFrames + 2; }));

  // Other sends every 30 s keep the connection alive without a keep-alive.
  for (std::uint32_t request = 1; request <= 3; ++request) {
    Stub.Clock.Advance(30000);
    ASSERT_TRUE(Stub.Stub->SendSystemCommand(request));
    Stub.Pump(1);
  }
  ASSERT_TRUE(Stub.PumpUntil([&] { return FrameCount() == kLoginFrames + 5; }));
  const Strings frames = Stub.Double.Frames(Login);
  for (std::size_t i = kLoginFrames + 2; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].substr(0, 4), "e248") << "the friend-server request 'H'";
  }
}

TEST_F(ZmxStubTest, AReadForAnotherDescriptorIsIgnored) {
  LogIn("otherdescriptor");
  // Bytes that wait in the connection's input without libevent having called back.
  const TBytes frame = Frame(0x44);
  Network::TBufferEventSocket *socket = Stub.Stub->GetSocket();
  ASSERT_NE(socket, nullptr);
  // Only libevent appends to a buffered event's input: the test lifts that lock for a moment.
  evbuffer *input = bufferevent_get_input(socket->GetBufferEvent());
  evbuffer_unfreeze(input, 0);
  ASSERT_EQ(evbuffer_add(input, frame.data(), frame.size()), 0);
  evbuffer_freeze(input, 0);
  Stub.Stub->OnEventOccuredOnSocket(socket->GetSocket() + 1000);
  EXPECT_TRUE(Stub.Listener.Events.empty());
  Stub.Stub->OnEventOccuredOnSocket(socket->GetSocket());
  EXPECT_EQ(Stub.Listener.Events, (Strings{"signal"}));
}

TEST_F(ZmxStubTest, AConnectionClosedByTheServiceIsLost) {
  LogIn("closedbyservice");
  TRecordedNetworkLog log;
  EXPECT_EQ(Stub.Double.Ask("close login=" + Login), "OK");
  ASSERT_TRUE(WaitFor("status 0 0"));
  EXPECT_FALSE(Stub.Stub->IsConnected());
  EXPECT_TRUE(
      log.Contains("CallbackErrorReceivedFromZmx -> Error during reading. End of file received."));
}

TEST_F(ZmxStubTest, ConnectionInformationGoesOutOnlyWhileConnected) {
  TSteamInfoSection steam;
  steam.UserId = 0x0102030405060708ull;
  steam.SteamId = 76561198000000001ull;
  EXPECT_FALSE(Stub.Stub->SendSteamConnectionInfo(steam));
  LogIn("connectioninfo");
  ASSERT_TRUE(Stub.Stub->SendSteamConnectionInfo(steam));
  TStunInfoSection stun;
  stun.UserId = 9;
  stun.RouterType = 3;
  stun.PublicAddress = 0x01020304;
  stun.PublicPort = 0x1F90;
  stun.PrivateAddress = 0x0A000001;
  stun.PrivatePort = 0x1F91;
  stun.Key[0] = 0xAA;
  ASSERT_TRUE(Stub.Stub->SendStunConnectionInfo(stun));
  TDirectTCPInfoSection direct;
  direct.UserId = 9;
  direct.Ipv6Port = 7000;
  std::strcpy(direct.Ipv6Address, "::1");
  ASSERT_TRUE(Stub.Stub->SendDirectTCPConnectionInfo(direct));
  ASSERT_TRUE(Stub.PumpUntil([&] { return FrameCount() == kLoginFrames + 3; }));
  const Strings frames = Stub.Double.Frames(Login);
  EXPECT_EQ(frames[kLoginFrames], "e1"
                                  "0102030405060708"
                                  "02"
                                  "01100001025e4c01");
  EXPECT_EQ(frames[kLoginFrames + 1], "e1"
                                      "0000000000000009"
                                      "01"
                                      "03"
                                      "01020304"
                                      "1f90"
                                      "0a000001"
                                      "1f91"
                                      "aa000000000000000000000000000000");
  EXPECT_EQ(frames[kLoginFrames + 2], "e1"
                                      "0000000000000009"
                                      "00"
                                      "1b58"
                                      "0003"
                                      "3a3a31"
                                      "0000"
                                      "0000");
}

TEST(ZmxLoginAnnouncementTest, ALoginIsAnnouncedToTheTransportsTheRankAndTheFriendServer) {
  TRecordingParts parts;
  TDoubleStub stub(parts.MakeEnvironment());
  ASSERT_TRUE(stub.Double.IsRunning());
  struct TAnnouncements {
    void OnComplete(const MessageConnectToZmxComplete &message) {
      Sockets.push_back(message.Socket);
    }
    std::vector<Network::TBufferEventSocket *> Sockets;
    ZmxCallbackAutoregister<TAnnouncements, MessageConnectToZmxComplete> Callback{
        this, &TAnnouncements::OnComplete};
  };
  TAnnouncements announcements;
  stub.Double.DefineUser("login=announced userid=123");
  ASSERT_TRUE(stub.LogIn("announced"));
  ASSERT_EQ(announcements.Sockets.size(), 1u);
  EXPECT_EQ(announcements.Sockets[0], stub.Stub->GetSocket());
  EXPECT_EQ(parts.Log, (Strings{"rank 123 ELO", "friends-retry"}));
}

TEST(ZmxLobbyReplyTest, TheServicesLobbyAnswersReachTheLobbyHandler) {
  TRecordingParts parts;
  TDoubleStub stub(parts.MakeEnvironment());
  ASSERT_TRUE(stub.Double.IsRunning());
  stub.Double.DefineUser("login=lobbyjoiner");
  ASSERT_TRUE(stub.LogIn("lobbyjoiner"));
  parts.Log.clear();
  // A join ('E') and a host ('D') as the lobby requests send them.
  Network::ZmxSystemMessage join;
  join.Command = 'E';
  join.Value3 = 4711;
  Network::ZmxSystemMessage host;
  host.Command = 'D';
  host.Value2 = 1;
  TPacketHelperBaseZMX &helper = *stub.Stub->GetPacketHelper();
  ASSERT_TRUE(helper.SendSystemMessage(*stub.Stub->GetSocket(), 0xE2, join));
  ASSERT_TRUE(helper.SendSystemMessage(*stub.Stub->GetSocket(), 0xE2, host));
  ASSERT_TRUE(stub.PumpUntil([&] { return parts.Log.size() == 4; }));
  EXPECT_EQ(parts.Log,
            (Strings{"entered 4711", "lobby-message 16", "created 5000", "lobby-message 16"}));
}

TEST(ZmxStubRobustnessTest, MalformedFramesAreDroppedAndAnOversizedOneDisconnects) {
  TRecordedNetworkLog log;
  TDoubleStub stub;
  ASSERT_TRUE(stub.Double.IsRunning());
  stub.Double.DefineUser("login=malformedframes accepted=malformed");
  ASSERT_EQ(stub.Stub->Connect("malformedframes", "secret"), 0);
  ASSERT_TRUE(stub.PumpUntil([&] { return stub.Listener.Has("status 0 0"); }));
  EXPECT_EQ(stub.Listener.Events, (Strings{"result 0 10", "status 1 10", "status 0 0"}));
  std::size_t drops = 0;
  for (const auto &line : log.GetLines()) {
    if (line.second.rfind("TZmxStubPrivate::OnEventOccuredOnSocket() -> ", 0) == 0) {
      EXPECT_EQ(line.first, 1) << line.second;
      ++drops;
    }
  }
  // Ten short payloads, the cut disconnection message, the lone section header, the long name.
  EXPECT_EQ(drops, 13u);
  EXPECT_FALSE(stub.Stub->IsConnected());
}

} // namespace
} // namespace Qelvane::ZMX::Testing
