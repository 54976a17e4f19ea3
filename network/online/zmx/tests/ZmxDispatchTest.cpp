// The stub's dispatch of the service's packets, channel by channel, without a connection: every
// channel's payload is decoded and reaches the listener or the part that handles it, and every
// payload that does not decode is dropped with the line that names its channel.
#include "network/online/zmx/ZmxSessionManager.h"
#include "network/online/zmx/tests/ZmxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::ZMX::Testing {
namespace {

using Strings = std::vector<std::string>;

// A stub that is not connected, with recording parts.
class ZmxDispatchTest : public ::testing::Test, protected TOfflineStub {
protected:
  ZmxDispatchTest() { Parts.Log.clear(); }

  void Dispatch(std::uint8_t channel, const TBytes &payload) {
    Stub.DispatchServicePacket(channel, payload.data(), static_cast<std::uint16_t>(payload.size()));
  }
  // What the listener and the parts heard.
  Strings Heard() const {
    Strings heard = Listener.Events;
    heard.insert(heard.end(), Parts.Log.begin(), Parts.Log.end());
    heard.insert(heard.end(), Parts.Connections->Log.begin(), Parts.Connections->Log.end());
    return heard;
  }
  void Forget() {
    Listener.Events.clear();
    Parts.Log.clear();
    Parts.Connections->Log.clear();
  }
};

struct TChannelCase {
  std::uint8_t Channel;
  TBytes Payload;
  Strings Heard;
};

TEST_F(ZmxDispatchTest, EveryChannelReachesItsReceiver) {
  const TChannelCase cases[] = {
      {0x31, {1, 2, 3}, {"statistics 49 3"}},
      {0x34, {}, {"statistics 52 0"}},
      {0x35, {1}, {"write-statistics 1"}},
      {0x42, SystemMessage('x', 3, 0, 0, 9), {"search-started 3 9"}},
      {0x43, Concat({{1}, Big(9, 4), {0}}), {"automatch 1 9 0"}},
      {0x44, {}, {"signal"}},
      {0x45, SystemMessage('x', 4, 0, 0, 8), {"search-result 4 8"}},
      {0x7A, Concat({Big(5, 8), Text("abcd")}), {"user-id 5 abcd"}},
      {0xE1,
       Concat({Big(6, 8), {0}, Big(7000, 2), Text("::1"), Big(7001, 2), Text("1.2.3.4")}),
       {"direct-tcp 6 7000 ::1 7001 1.2.3.4"}},
      {0xE1,
       Concat({Big(6, 8),
               {1, 2},
               Big(0x01020304, 4),
               Big(4000, 2),
               Big(0x0A000001, 4),
               Big(4001, 2),
               TBytes(15, 0),
               {0x5A}}),
       {"stun 6 2 4000 4001 90"}},
      {0xE1, Concat({Big(6, 8), {2}, Big(76561198000000000ull, 8)}), {"steam 6 76561198000000000"}},
      {0xE2, SystemMessage('a', 0, 0, 0, 7), {"entered 7"}},
      {0xE2, SystemMessage('d', 0, 0, 1, 8), {"created 8"}},
      {0xE2, SystemMessage('z', 0, 0, 0, 8), {}},
      {0xE4,
       Concat({{0}, Big(0x7F000001, 4), Big(3000, 2), Big(12, 4)}),
       {"friend-address 0 2130706433 3000 12"}},
      {0xE5, Concat({Big(9, 4), Big(77, 8)}), {"invitation 9 77"}},
      {0xE9, {'c', 0, 0, 0}, {"lobby-message 4"}},
      {0xEA, Concat({Big(9, 4), Big(1, 4), {0}, Text("value")}), {"lobby-info 9 1 value"}},
      {0xEB, SystemMessage('q', 1, 2, 3, 4), {"private 113 1 2 3 4"}},
      {0xEC, GeneralInfoPayload(), {kGeneralInfoEvent}},
      // A short general information is refused, a longer one read as far as its 13 values.
      {0xEC, Concat({GeneralInfoPayload(), {0xFF}}), {kGeneralInfoEvent}},
  };
  for (const TChannelCase &test : cases) {
    SCOPED_TRACE(test.Channel);
    TRecordedNetworkLog log;
    Forget();
    Dispatch(test.Channel, test.Payload);
    EXPECT_EQ(Heard(), test.Heard);
    for (const auto &line : log.GetLines()) {
      EXPECT_EQ(line.first, 0) << line.second;
    }
  }
}

struct TDropCase {
  std::uint8_t Channel;
  TBytes Payload;
  const char *Line;
};

TEST_F(ZmxDispatchTest, PayloadsThatDoNotDecodeAreDroppedWithTheirChannelsLine) {
  const std::string drop = "TZmxStubPrivate::OnEventOccuredOnSocket() -> Packet drop (reason : ";
  const TDropCase cases[] = {
      {0x35,
       {},
       "fail to decode packet in channel STAT_SERVER_TO_CLIENT_USER_WRITE_STATISTICS_RESULT"},
      {0x42,
       {1},
       "fail to decode packet in channel AUTOMATCH_SERVER_TO_CLIENT_SESSIONSEARCH_STARTED"},
      {0x43,
       {1, 0, 0},
       "fail to decode packet in channel AUTOMATCH_SERVER_TO_CLIENT_SESSIONCREATED"},
      {0x45, {1}, "fail to decode packet in channel AUTOMATCH_SERVER_TO_CLIENT_SEARCH_RESULT"},
      {0x7A, Big(5, 8), "fail to decode packet in channel ZMX_MESSAGE_SEND_ZMX_ID)"},
      // A name that does not fit its 32 bytes.
      {0x7A, Concat({Big(5, 8), Text(std::string(32, 'n'))}),
       "fail to decode packet in channel ZMX_MESSAGE_SEND_ZMX_ID)"},
      {0xE1, Concat({Big(6, 8), {0}, Big(7000, 2)}),
       "fail to decode packet in channel NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG in DirectTCP "
       "section)"},
      {0xE1, Concat({Big(6, 8), {1}}),
       "fail to decode packet in channel NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG in Stun section)"},
      {0xE1, Concat({Big(6, 8), {2}, {1}}),
       "fail to decode packet in channel NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG in Steam "
       "section)"},
      {0xE1, Concat({Big(6, 8), {3}}),
       "ConnectionType unknown or corrupted in NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG)"},
      {0xE2, {'m', 4}, "fail to decode packet in channel NETWORK_CHANNEL_ZMX_SYSTEM_MESSAGE)"},
      {0xE4, {0, 1}, "fail to decode packet in channel NETWORK_CHANNEL_ZMX_FRIEND_MESSAGE)"},
      {0xE5, Big(9, 4), "fail to decode packet in channel NETWORK_CHANNEL_ZMX_INVITE)"},
      {0xEA, Big(9, 4), "fail to decode packet in channel NETWORK_CHANNEL_ZMX_LOBBY_INFO_MESSAGE)"},
      {0xEC, Big(1, 4), "fail to decode packet in channel NETWORK_CHANNEL_ZMX_GENERAL_INFO)"},
      {0x99, {}, "invalid channel 153)"},
      {0xE7, {0, 0, 0, 'b'}, "invalid channel 231)"},
  };
  for (const TDropCase &test : cases) {
    SCOPED_TRACE(test.Line);
    TRecordedNetworkLog log;
    Forget();
    Dispatch(test.Channel, test.Payload);
    EXPECT_TRUE(Heard().empty());
    ASSERT_EQ(log.GetLines().size(), 1u);
    EXPECT_EQ(log.GetLines()[0].first, 1);
    EXPECT_EQ(log.GetLines()[0].second, drop + test.Line);
  }
  const struct {
    std::uint8_t Channel;
    TBytes Payload;
    const char *Line;
  } otherWordings[] = {
      {0xE1, Big(6, 7),
       "TZmxStubPrivate::OnEventOccuredOnSocket() -> drop packet (reason : decode packet failed, "
       "channel : NETWORK_CHANNEL_ZMX_CONNECTION_INFO_MSG)"},
      {0xEB,
       {1, 2},
       "TZmxStubPrivate::OnEventOccuredOnSocket() -> Drop packet (reason : fail to decode "
       "ZmxSystemMessage from packet in channel NETWORK_CHANNEL_ZMX_LOBBY_PRIVATE_MSG)"},
  };
  for (const auto &test : otherWordings) {
    TRecordedNetworkLog log;
    Forget();
    Dispatch(test.Channel, test.Payload);
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(log.Contains(test.Line)) << test.Line;
  }
}

TEST_F(ZmxDispatchTest, ABrowsingReplyWithoutASearchIsDroppedWithAnInformationLine) {
  TRecordedNetworkLog log;
  Dispatch(0xE8, {0, 1});
  EXPECT_TRUE(log.Contains("TZmxStubPrivate::OnEventOccuredOnSocket() -> Packet drop (reason : "
                           "packet from channel NETWORK_CHANNEL_ZMX_BROWSING_MESSAGE and there is "
                           "no BrowsingHelper)"));
  Parts.Handler->HasSearch = true;
  TRecordedNetworkLog quiet;
  Dispatch(0xE8, {0, 1});
  EXPECT_TRUE(quiet.GetLines().empty());
  EXPECT_EQ(Parts.Log, (Strings{"browsing 2", "browsing 2"}));
}

TEST_F(ZmxDispatchTest, RelayMessagesReachTheSessionsTheyName) {
  TZmxSessionManager &sessions = *Stub.GetSessionManager();
  ASSERT_TRUE(sessions.AddSession(7, 0));
  ASSERT_TRUE(sessions.AddNewUser(7, 900, 3, false, false));
  Forget();
  // 'f': the relay server's address in value1, its port in the low half of value2.
  Dispatch(0xE2, SystemMessage('f', 0, 0x0A000002, 0xABCD1F90, 7));
  // 'n': player 3 now goes through the relay; an unknown player or session changes nothing.
  Dispatch(0xE2, SystemMessage('n', 0, 3, 1, 7));
  Dispatch(0xE2, SystemMessage('n', 0, 4, 1, 7));
  Dispatch(0xE2, SystemMessage('f', 0, 0x0A000002, 8080, 99));
  EXPECT_EQ(Parts.Connections->Log,
            (Strings{"relay-connect 7 167772162 8080 30000", "via-relay 900 7 1"}));
  EXPECT_EQ(sessions.FindSession(7)->RelayOperation, 77);
}

TEST_F(ZmxDispatchTest, TheServicesDisconnectionMessageNamesItsReason) {
  const struct {
    std::uint8_t Reason;
    const char *Line;
  } cases[] = {{4, "Received a deconnection message from ZMX: IncorrectVersion"},
               {9, "Received a deconnection message from ZMX: AdminKicked"},
               {10, "Received a deconnection message from ZMX: Unspecified"},
               {200, "Received a deconnection message from ZMX: Unspecified"}};
  for (const auto &test : cases) {
    TRecordedNetworkLog log;
    Forget();
    Dispatch(0xE2, SystemMessage('m', test.Reason, 0, 0, 0));
    EXPECT_TRUE(log.Contains(test.Line)) << test.Line;
    EXPECT_EQ(Listener.Events, (Strings{"status 0 " + std::to_string(test.Reason)}));
  }
}

} // namespace
} // namespace Qelvane::ZMX::Testing
