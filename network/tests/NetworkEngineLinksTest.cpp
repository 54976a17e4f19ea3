// The two transports of the network engine: packets arrive in order at the other players'
// engines (over the loopback hub and over a socket pair, also when a frame arrives in pieces),
// and a peer that leaves, closes its socket or sends a malformed frame shows as a departure.
#include "network/NetworkEngineLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Qelvane::Network {
namespace {

std::string LinksEventText(const TGameEvent &event) {
  std::string text = std::to_string(event.Kind) + ":" + std::to_string(event.Player);
  if (!event.Packet.empty()) {
    text += ":" + std::string(event.Packet.begin(), event.Packet.end());
  }
  return text;
}

std::vector<std::string> LinksTake(TNetworkEngine &engine) {
  evector<TGameEvent> events;
  engine.TakeGameEvents(events);
  std::vector<std::string> texts;
  for (const TGameEvent &event : events) {
    texts.push_back(LinksEventText(event));
  }
  return texts;
}

void LinksSend(TNetworkEngine &engine, const std::string &payload) {
  engine.SendGamePacket(kTurnPacketType, reinterpret_cast<const std::uint8_t *>(payload.data()),
                        static_cast<std::uint32_t>(payload.size()), -1);
}

TEST(NetworkEngineLinks, TheLoopbackDeliversToEveryOtherPlayerAndReportsDepartures) {
  TNetworkLoopbackHub hub;
  TNetworkEngineLoopback zero(hub, 0);
  TNetworkEngineLoopback one(hub, 1);
  TNetworkEngineLoopback two(hub, 2);
  LinksSend(zero, "a");
  LinksSend(one, "b");
  EXPECT_EQ(LinksTake(zero), (std::vector<std::string>{"0:1:b"}));
  EXPECT_EQ(LinksTake(two), (std::vector<std::string>{"0:0:a", "0:1:b"}));
  hub.Disconnect(1);
  EXPECT_EQ(LinksTake(zero), (std::vector<std::string>{"1:1"}));
  EXPECT_EQ(LinksTake(one), (std::vector<std::string>{"0:0:a"}));
}

TEST(NetworkEngineLinks, ASocketPairCarriesFramesInOrderUntilThePeerCloses) {
  Platform::SocketEnd first;
  Platform::SocketEnd second;
  ASSERT_EQ(Platform::CreateSocketPair(first, second), 0);
  auto zero = std::make_unique<TNetworkEngineSocket>(std::move(first), 1);
  TNetworkEngineSocket one(std::move(second), 0);
  LinksSend(*zero, "turn 0");
  LinksSend(*zero, "");
  LinksSend(*zero, std::string(3000, 'x'));
  EXPECT_TRUE(one.WaitForTraffic(1000));
  std::vector<std::string> received;
  while (received.size() < 3) {
    for (const std::string &text : LinksTake(one)) {
      received.push_back(text);
    }
    one.WaitForTraffic(100);
  }
  EXPECT_EQ(received[0], "0:0:turn 0");
  EXPECT_EQ(received[1], "0:0");
  EXPECT_EQ(received[2], "0:0:" + std::string(3000, 'x'));
  zero.reset();
  EXPECT_TRUE(one.WaitForTraffic(1000));
  EXPECT_EQ(LinksTake(one), (std::vector<std::string>{"1:0"}));
  EXPECT_TRUE(LinksTake(one).empty());
}

TEST(NetworkEngineLinks, AMalformedFrameEndsThePeer) {
  Platform::SocketEnd first;
  Platform::SocketEnd second;
  ASSERT_EQ(Platform::CreateSocketPair(first, second), 0);
  const std::uint8_t huge[5] = {0xFF, 0xFF, 0xFF, 0x7F, kTurnPacketType};
  ASSERT_EQ(first.SendAll(huge, sizeof(huge)), 0);
  TNetworkEngineSocket one(std::move(second), 3);
  EXPECT_TRUE(one.WaitForTraffic(1000));
  EXPECT_EQ(LinksTake(one), (std::vector<std::string>{"1:3"}));
  EXPECT_TRUE(one.IsPeerGone());
}

} // namespace
} // namespace Qelvane::Network
