#include "network/transport/BandwidthLimit.h"
#include "network/transport/BufferEventSocket.h"
#include "network/transport/NativeSocket.h"
#include "network/transport/SocketInterfaceManagerForLibEvent.h"
#include "network/transport/SocketTexts.h"
#include "network/transport/UdpSocket.h"
#include "network/transport/tests/TransportTestSupport.h"

#include "core/platform/NetworkSockets.h"

#include <event2/bufferevent.h>
#include <event2/dns.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::Network;
using Network::Testing::TRecordedNetworkLog;

// A TCP connection on 127.0.0.1: the accepted end (non-blocking, for the socket under test) and
// the connecting end (blocking, the test's peer).
struct TLoopbackConnection {
  TLoopbackConnection() {
    std::uint16_t port = 0;
    Platform::SocketHandle listener = Platform::kInvalidSocket;
    EXPECT_EQ(Platform::ListenOnLoopback(listener, port), 0);
    EXPECT_EQ(Platform::ConnectToLoopback(port, Peer), 0);
    EXPECT_EQ(Platform::AcceptConnection(listener, Near), 0);
    Platform::CloseSocket(listener);
    EXPECT_TRUE(SetSocketNonBlocking(Near));
  }
  ~TLoopbackConnection() { Platform::CloseSocket(Peer); }
  void PeerSends(const std::string &bytes) const {
    int error = 0;
    EXPECT_EQ(Platform::SendOnSocket(Peer, bytes.data(), bytes.size(), error),
              static_cast<std::int64_t>(bytes.size()));
  }
  Platform::SocketHandle Near = Platform::kInvalidSocket;
  Platform::SocketHandle Peer = Platform::kInvalidSocket;
};

TEST(NativeSocketTest, BytesWaitInTheBufferUntilTheWholeRequestArrived) {
  TLoopbackConnection connection;
  TNativeSocket socket(connection.Near, nullptr);
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(0), kReceiveReady);
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(5), kReceiveNotYet);
  connection.PeerSends("abc");
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(5), kReceiveNotYet);
  EXPECT_EQ(socket.GetBufferedSize(), 3u);
  connection.PeerSends("de!");
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(5), kReceiveReady);
  char five[5];
  ASSERT_EQ(socket.Receive(five, 5), 5u);
  EXPECT_EQ(std::string(five, 5), "abcde");
  char rest[4];
  EXPECT_EQ(socket.Receive(rest, 4), 1u) << "the smaller of the request and what is there";
  EXPECT_EQ(rest[0], '!');
  socket.Close();
  EXPECT_TRUE(socket.IsInvalid());
  EXPECT_EQ(socket.GetSocket(), Platform::kInvalidSocket);
}

TEST(NativeSocketTest, APeerThatClosesBreaksTheConnectionWithALogLine) {
  TRecordedNetworkLog log;
  TLoopbackConnection connection;
  TNativeSocket socket(connection.Near, nullptr);
  connection.PeerSends("ab");
  Platform::CloseSocket(connection.Peer);
  connection.Peer = Platform::kInvalidSocket;
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(2), kReceiveReady);
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(3), kReceiveBroken);
  EXPECT_EQ(socket.GetBufferedSize(), 0u);
  ASSERT_EQ(log.GetLines().size(), 1u);
  EXPECT_EQ(log.GetLines()[0].first, kLogInformation);
  EXPECT_EQ(log.GetLines()[0].second,
            "TPacketHelperBase::CheckIfProblemDuringReceiving() -> connection closed");
  socket.Close();
}

TEST(NativeSocketTest, ASendToAClosedPeerFailsWithTheSystemText) {
  TRecordedNetworkLog log;
  auto [near, far] = Network::Testing::NonBlockingSocketPair();
  TNativeSocket socket(near, nullptr);
  Platform::CloseSocket(far);
  EXPECT_FALSE(socket.Send("x", 1));
  EXPECT_TRUE(log.Contains("TPacketHelperBase::SendPacket() -> Erreur lors d'un send (" +
                           GetSystemErrorText(EPIPE) + ")"));
  EXPECT_FALSE(socket.Send("y", 1)) << "a broken connection stays broken";
  socket.Close();
}

TEST(NativeSocketTest, ALargeSendToASlowReaderArrivesWholeAndInOrder) {
  TRecordedNetworkLog log;
  TSocketInterfaceManagerForLibEvent manager;
  auto [near, far] = Network::Testing::NonBlockingSocketPair();
  ASSERT_EQ(Platform::SetSocketBufferSizes(near, 8192, 0), 0);
  ASSERT_EQ(Platform::SetSocketBufferSizes(far, 0, 8192), 0);
  TNativeSocket socket(near, &manager);

  constexpr std::size_t kMegabyte = 1 << 20;
  std::vector<std::uint8_t> sent(kMegabyte + 1000);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    sent[i] = static_cast<std::uint8_t>(i * 131 + (i >> 12));
  }
  ASSERT_TRUE(socket.Send(sent.data(), kMegabyte));
  EXPECT_GT(socket.GetPendingSendSize(), 0u) << "the system took only a part";
  ASSERT_TRUE(socket.Send(sent.data() + kMegabyte, 1000)) << "queued behind the rest";

  std::vector<std::uint8_t> received;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (received.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
    std::uint8_t chunk[4096];
    int error = 0;
    const std::int64_t count = Platform::ReceiveOnSocket(far, chunk, sizeof chunk, error);
    if (count > 0) {
      received.insert(received.end(), chunk, chunk + count);
    }
    manager.RunEventLoop(0);
  }
  EXPECT_EQ(socket.GetPendingSendSize(), 0u);
  ASSERT_EQ(received.size(), sent.size());
  EXPECT_TRUE(received == sent);
  socket.Close();
  Platform::CloseSocket(far);
}

// Counts its calls and drains what the socket holds, as a real reader would.
void DrainAndCount(int socket, short, void *argument) {
  char bytes[64];
  int error = 0;
  Platform::ReceiveOnSocket(socket, bytes, sizeof bytes, error);
  ++*static_cast<int *>(argument);
}

TEST(SocketManagerTest, ASocketHasOneReadinessEventWhateverItAskedBefore) {
  TRecordedNetworkLog log;
  TSocketInterfaceManagerForLibEvent manager;
  EXPECT_EQ(log.GetLines().at(0).second.rfind("Starting Libevent 2.1", 0), 0u);
  EXPECT_TRUE(log.Contains("Available methods are : "));
  ASSERT_NE(manager.GetEventBase(), nullptr);

  auto [near, far] = Network::Testing::NonBlockingSocketPair();
  TNativeSocket socket(near, &manager);
  int calls = 0;
  EXPECT_EQ(manager.SetCallbackForSocket(socket, true, false, 0, &DrainAndCount, &calls), 0);
  EXPECT_EQ(manager.SetCallbackForSocket(socket, true, false, 0, &DrainAndCount, &calls), 0);
  EXPECT_TRUE(manager.HasSocketEvent(socket));
  int error = 0;
  Platform::SendOnSocket(far, "z", 1, error);
  manager.RunEventLoop(20);
  EXPECT_EQ(calls, 1);

  socket.Close();
  EXPECT_FALSE(manager.HasSocketEvent(socket)) << "closing frees the event";
  EXPECT_EQ(manager.SetCallbackForSocket(socket, true, false, 0, &DrainAndCount, &calls), -1);
  EXPECT_TRUE(log.Contains(
      "TSocketInterfaceManagerForLibEvent::SetCallbackForSocket() -> parSocket is not valid !"));
  EXPECT_FALSE(manager.HasSocketEvent(socket));
  Platform::CloseSocket(far);
}

TEST(SocketManagerTest, TheEventLoopRunsForTheTimeAsked) {
  TRecordedNetworkLog log;
  TSocketInterfaceManagerForLibEvent manager;
  const auto start = std::chrono::steady_clock::now();
  manager.RunEventLoop(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
}

TEST(SocketManagerTest, DatagramsGoOutAndComeInWhole) {
  TRecordedNetworkLog log;
  TSocketInterfaceManagerForLibEvent manager;
  Platform::SocketHandle first = Platform::kInvalidSocket;
  Platform::SocketHandle second = Platform::kInvalidSocket;
  std::uint16_t firstPort = 0;
  std::uint16_t secondPort = 0;
  ASSERT_EQ(Platform::BindDatagramOnLoopback(first, firstPort), 0);
  ASSERT_EQ(Platform::BindDatagramOnLoopback(second, secondPort), 0);
  ASSERT_TRUE(SetSocketNonBlocking(second));
  TUdpSocket sender(first, &manager);
  TUdpSocket receiver(second, &manager);
  int calls = 0;
  ASSERT_EQ(manager.SetCallbackForSocket(
                receiver, true, false, 0,
                [](int, short flags, void *argument) {
                  if ((flags & 0x02) != 0) {
                    ++*static_cast<int *>(argument);
                  }
                },
                &calls),
            0);
  std::uint8_t address[32];
  const std::uint32_t length = Platform::LoopbackAddressRecord(secondPort, address, sizeof address);
  ASSERT_EQ(sender.SendTo("datagram", 8, address, length), 8);
  manager.RunEventLoop(10);
  EXPECT_GE(calls, 1);
  char bytes[16];
  std::uint8_t from[32];
  std::uint32_t fromLength = sizeof from;
  ASSERT_EQ(receiver.ReceiveFrom(bytes, sizeof bytes, from, &fromLength), 8);
  EXPECT_EQ(std::string(bytes, 8), "datagram");
  EXPECT_LT(receiver.ReceiveFrom(bytes, sizeof bytes, from, &fromLength), 0);
  EXPECT_TRUE(Platform::IsWouldBlockError(receiver.GetLastError()));
  receiver.Close();
  sender.Close();
  EXPECT_FALSE(manager.HasSocketEvent(receiver));
}

TEST(BufferEventSocketTest, InputWaitsUntilTheRequestIsThere) {
  TRecordedNetworkLog log;
  TSocketInterfaceManagerForLibEvent manager;
  auto [near, far] = Network::Testing::NonBlockingSocketPair();
  TBufferEventSocket socket(near, manager);
  ASSERT_FALSE(socket.IsInvalid());
  EXPECT_EQ(socket.GetSocket(), near);
  int error = 0;
  Platform::SendOnSocket(far, "q", 1, error);
  manager.RunEventLoop(10);
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(2), kReceiveNotYet);
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(1), kReceiveReady);
  char byte = 0;
  EXPECT_EQ(socket.Receive(&byte, 2), 1u);
  EXPECT_EQ(byte, 'q');

  ASSERT_TRUE(socket.Send("out", 3));
  manager.RunEventLoop(10);
  char out[3] = {};
  EXPECT_EQ(Platform::ReceiveOnSocket(far, out, 3, error), 3);
  EXPECT_EQ(std::string(out, 3), "out");

  TBandwidthLimit limit;
  EXPECT_FALSE(limit.Add(socket)) << "configured first";
  ASSERT_TRUE(limit.Configure(manager, 4096, 8192, 100));
  EXPECT_TRUE(limit.Add(socket));
  ASSERT_TRUE(limit.Configure(manager, 1024, 2048, 50));
  EXPECT_TRUE(limit.Remove(socket));

  socket.Close();
  EXPECT_TRUE(socket.IsInvalid());
  EXPECT_EQ(socket.CheckIfProblemDuringReceiving(1), kReceiveBroken);
  // libevent finishes freeing a buffered event in its loop, closing the socket: the other end
  // then reads the end of the stream.
  manager.RunEventLoop(5);
  EXPECT_EQ(Platform::ReceiveOnSocket(far, out, 3, error), 0);
  Platform::CloseSocket(far);
}

struct TConnectOutcome {
  short Flags = 0;
  int Reads = 0;
};

TEST(BufferEventSocketTest, ConnectsToAHostNameAndReportsEvents) {
  TRecordedNetworkLog log;
  TSocketInterfaceManagerForLibEvent manager;
  evdns_base *resolver = evdns_base_new(manager.GetEventBase(), 0);
  ASSERT_NE(resolver, nullptr);
  std::uint16_t port = 0;
  Platform::SocketHandle listener = Platform::kInvalidSocket;
  ASSERT_EQ(Platform::ListenOnLoopback(listener, port), 0);

  TBufferEventSocket socket(Platform::kInvalidSocket, manager);
  TConnectOutcome outcome;
  manager.SetEventCallback(socket, [](bufferevent *, short flags, void *argument) {
    static_cast<TConnectOutcome *>(argument)->Flags |= flags;
  });
  manager.SetDataCallbacks(socket, true, false, [](bufferevent *, void *argument) {
    ++static_cast<TConnectOutcome *>(argument)->Reads;
  });
  manager.SetCallbackArgument(socket, &outcome);
  manager.SetTimeout(socket, 5);
  ASSERT_EQ(socket.ConnectToHost(resolver, Platform::kAddressFamilyIPv4, "127.0.0.1", port), 0);
  for (int i = 0; i < 100 && (outcome.Flags & BEV_EVENT_CONNECTED) == 0; ++i) {
    manager.RunEventLoop(5);
  }
  EXPECT_NE(outcome.Flags & BEV_EVENT_CONNECTED, 0);
  EXPECT_EQ(socket.GetResolverError(), 0);

  Platform::SocketHandle accepted = Platform::kInvalidSocket;
  ASSERT_EQ(Platform::AcceptConnection(listener, accepted), 0);
  int error = 0;
  Platform::SendOnSocket(accepted, "hello", 5, error);
  Platform::CloseSocket(accepted);
  for (int i = 0; i < 100 && (outcome.Flags & BEV_EVENT_EOF) == 0; ++i) {
    manager.RunEventLoop(5);
  }
  EXPECT_GE(outcome.Reads, 1);
  EXPECT_NE(outcome.Flags & BEV_EVENT_EOF, 0);
  char hello[5];
  EXPECT_EQ(socket.Receive(hello, 5), 5u);
  EXPECT_EQ(DescribeBufferEventFailure(socket.GetBufferEvent(), BEV_EVENT_READING | BEV_EVENT_EOF),
            "Error during reading. End of file received.");
  EXPECT_EQ(DescribeBufferEventFailure(socket.GetBufferEvent(), BEV_EVENT_TIMEOUT),
            "Error of unspecified type. Unhandled timeout.");
  socket.Close();
  Platform::CloseSocket(listener);
  evdns_base_free(resolver, 0);
}

TEST(SocketTextsTest, AddressesAndFailuresReadAsTheLogLinesNeedThem) {
  EXPECT_EQ(FormatIPv4Address(0x01020304), "1.2.3.4");
  EXPECT_EQ(FormatIPv4Address(0xFFFFFFFF), "255.255.255.255");
  char buffer[64];
  const std::uint8_t ipv4[4] = {192, 168, 0, 7};
  std::uint8_t ipv6[16] = {};
  ipv6[15] = 1;
  EXPECT_STREQ(AddressToNumericText(Platform::kAddressFamilyIPv4, ipv4, buffer, sizeof buffer),
               "192.168.0.7");
  EXPECT_STREQ(AddressToNumericText(Platform::kAddressFamilyIPv6, ipv6, buffer, sizeof buffer),
               "::1");
  EXPECT_EQ(AddressToNumericText(99, ipv4, buffer, sizeof buffer), nullptr);
  EXPECT_EQ(AddressToNumericText(Platform::kAddressFamilyIPv4, ipv4, buffer, 4), nullptr);

  EXPECT_EQ(GetSystemErrorText(ECONNREFUSED), "Connection refused");
  EXPECT_EQ(GetSystemErrorText(99999), "<Error getting the error description>");
  EXPECT_FALSE(SetSocketNonBlocking(Platform::kInvalidSocket));

  TRecordedNetworkLog log;
  TSocketInterfaceManagerForLibEvent manager;
  auto [near, far] = Network::Testing::NonBlockingSocketPair();
  TBufferEventSocket socket(near, manager);
  bufferevent *event = socket.GetBufferEvent();
  struct TCase {
    short Flags;
    const char *Text;
  } cases[] = {
      {BEV_EVENT_READING | BEV_EVENT_EOF, "Error during reading. End of file received."},
      {BEV_EVENT_TIMEOUT, "Error of unspecified type. Unwanted timeout."},
      {BEV_EVENT_WRITING | BEV_EVENT_TIMEOUT, "Error during writing. Unwanted timeout."},
      {BEV_EVENT_CONNECTED, "Error of unspecified type. Connected event received while not "
                            "expected."},
      {0, "Error of unspecified type. Unknown error."},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(DescribeBufferEventFailure(event, c.Flags), c.Text) << c.Flags;
  }
  EXPECT_EQ(DescribeBufferEventFailure(event, BEV_EVENT_ERROR | BEV_EVENT_EOF)
                .rfind("Error of unspecified type. Error: ", 0),
            0u);
  socket.SetTimeouts(0);
  EXPECT_EQ(DescribeBufferEventFailure(event, BEV_EVENT_TIMEOUT),
            "Error of unspecified type. Unwanted timeout.");
  socket.Close();
  Platform::CloseSocket(far);
}

} // namespace
