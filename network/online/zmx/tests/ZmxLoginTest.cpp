// The login handshake against the service double: the information request byte for byte, the
// proofs of both hash schemes compared with the ones the double computes on its side, the
// challenges the client refuses, the service's refusals, the time-out, and packets that arrive
// out of turn or together.
#include "network/online/zmx/OperationConnectToZmx.h"
#include "network/online/zmx/tests/ZmxTestSupport.h"
#include "network/transport/OperationWithTimeOutManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qelvane::ZMX::Testing {
namespace {

using Strings = std::vector<std::string>;

// Init-channel frames as the double records them: channel, then the 32-bit command.
constexpr const char *kAnswerPrefix = "e700000042";

TEST(ZmxLoginTest, TheFirstFrameIsTheInformationRequestWithTheGameId) {
  TDoubleStub stub;
  ASSERT_TRUE(stub.Double.IsRunning());
  stub.Double.DefineUser("login=test info=silence");
  ASSERT_EQ(stub.Stub->Connect("test", "secret"), 0);
  ASSERT_TRUE(stub.PumpUntil([&] { return !stub.Double.Frames("test").empty(); }));
  const Strings frames = stub.Double.Frames("test");
  ASSERT_EQ(frames.size(), 1u);
  // The double cut the frame by its 54-byte length: 56 bytes with the length field.
  const std::string expected = "0036"
                               "e700000041"
                               "74657374" +
                               std::string(28 * 2, '0') + "312e302e31" + std::string(4 * 2, '0') +
                               "00000000"
                               "00000014";
  EXPECT_EQ("0036" + frames[0], expected);
  EXPECT_EQ(expected.size(), 56u * 2);
}

struct TProofCase {
  const char *Login;
  const char *Fields;
  // Bytes of the proof, or 0 when the client must refuse the challenge.
  std::size_t ProofSize;
};

TEST(ZmxLoginTest, TheProofIsTheDoublesAndRefusedChallengesSendNothing) {
  const TProofCase cases[] = {
      {"proofbcrypt5", "scheme=0 cost=5 salt=00112233445566778899aabbccddeeff nonce=01020304", 23},
      {"proofpbkdf2cost10", "scheme=1 cost=10 nonce=deadbeef", 28},
      {"proofscheme2", "scheme=2 cost=5", 0},
      {"proofcost17", "scheme=0 cost=17", 0},
  };
  for (const TProofCase &test : cases) {
    SCOPED_TRACE(test.Login);
    TRecordedNetworkLog log;
    TDoubleStub stub;
    ASSERT_TRUE(stub.Double.IsRunning());
    stub.Double.DefineUser(std::string("login=") + test.Login +
                           " password=Tr0ub4dor&3 userid=4242 " + test.Fields);
    // Each step is a tick of the operations, so that a refused attempt is cancelled at once.
    stub.ClockStep = 101;
    ASSERT_EQ(stub.Stub->Connect(test.Login, "Tr0ub4dor&3"), 0);
    ASSERT_TRUE(stub.PumpUntil([&] { return stub.Listener.HasPrefix("result "); }));
    const Strings frames = stub.Double.Frames(test.Login);
    if (test.ProofSize != 0) {
      EXPECT_EQ(stub.Listener.Events, (Strings{"result 0 10", "status 1 10"}));
      EXPECT_EQ(*stub.Stub->GetOwnUserId(), 4242u);
      const std::string proof = stub.Double.Proof(test.Login);
      EXPECT_EQ(proof.size(), test.ProofSize * 2);
      ASSERT_EQ(frames.size(), 2u);
      EXPECT_EQ(frames[1], kAnswerPrefix + proof);
    } else {
      EXPECT_EQ(stub.Listener.Events, (Strings{"result 14 0", "status 0 0"}));
      EXPECT_FALSE(stub.Stub->IsConnected());
      EXPECT_EQ(frames.size(), 1u) << "nothing but the information request went out";
      bool refused = false;
      for (const auto &line : log.GetLines()) {
        refused |= line.first == 1 && line.second.find("challenge refused") != std::string::npos;
      }
      EXPECT_TRUE(refused);
    }
  }
}

struct TFailureCase {
  const char *Login;
  const char *Fields;
  Strings Events;
};

TEST(ZmxLoginTest, RefusalsAndBrokenHandshakesEndTheAttemptOnce) {
  const TFailureCase cases[] = {
      // The service's refusal code is the reason.
      {"refusedversion", "info=refuse:4", {"result 14 4", "status 0 4"}},
      {"refusedunknown", "info=refuse:200", {"result 14 200", "status 0 200"}},
      // A wrong proof: the double refuses with IncorrectIdentification.
      {"wrongpassword", "password=other", {"result 14 3", "status 0 3"}},
      // A refused acceptance, a packet on a channel of no handshake, a connection that closes.
      {"rejectedlogin", "answer=reject:5", {"result 14 0", "status 0 0"}},
      {"strangechannel", "info=raw:00014400", {"result 14 0", "status 0 0"}},
      {"closedearly", "info=close", {"result 14 0", "status 0 0"}},
  };
  for (const TFailureCase &test : cases) {
    SCOPED_TRACE(test.Login);
    TDoubleStub stub;
    ASSERT_TRUE(stub.Double.IsRunning());
    stub.Double.DefineUser(std::string("login=") + test.Login + " " + test.Fields);
    stub.ClockStep = 101;
    ASSERT_EQ(stub.Stub->Connect(test.Login, "secret"), 0);
    ASSERT_TRUE(stub.PumpUntil([&] { return stub.Listener.HasPrefix("status "); }));
    stub.Pump(3);
    EXPECT_EQ(stub.Listener.Events, test.Events);
    EXPECT_EQ(stub.Stub->GetConnectionStatus(), ZmxConnectionStatus::Disconnected);
    EXPECT_EQ(*stub.Stub->GetOwnUserId(), kInvalidUserId);
    EXPECT_EQ(stub.Stub->GetOperationManager()->GetOperationCount(), 0u);
  }
}

TEST(ZmxLoginTest, WithoutAnAnswerTheAttemptTimesOutWithCodeTwoAfter15Seconds) {
  TRecordedNetworkLog log;
  TDoubleStub stub;
  ASSERT_TRUE(stub.Double.IsRunning());
  stub.Double.DefineUser("login=silentservice info=silence");
  ASSERT_EQ(stub.Stub->Connect("silentservice", "secret"), 0);
  ASSERT_TRUE(stub.PumpUntil([&] { return !stub.Double.Frames("silentservice").empty(); }));
  stub.AdvanceAndStep(15000);
  EXPECT_TRUE(stub.Listener.Events.empty()) << "15000 ms are still within the time-out";
  stub.AdvanceAndStep(101);
  EXPECT_EQ(stub.Listener.Events, (Strings{"result 14 2", "status 0 2"}));
  EXPECT_TRUE(log.Contains(
      "TOperationConnectToZmx::OnTimeOut() -> Failed(reason : Timeout during state 2)"));
}

TEST(ZmxLoginTest, AChallengeWhileWaitingForTheAcceptanceIsLoggedAndSkipped) {
  TRecordedNetworkLog log;
  TDoubleStub stub;
  ASSERT_TRUE(stub.Double.IsRunning());
  stub.Double.DefineUser("login=doublechallenge answer=challenge+verify");
  ASSERT_TRUE(stub.LogIn("doublechallenge"));
  EXPECT_TRUE(log.Contains("TOperationConnectToZmx::ReceiveInitConnectionData() -> failed "
                           "(reason : command received at wrong state : 98 at state 4)"));
  EXPECT_EQ(stub.Double.Frames("doublechallenge").size(), 2u) << "one answer only";
}

TEST(ZmxLoginTest, PacketsThatArriveTogetherAreHandledInTheirOrder) {
  TRecordedNetworkLog log;
  TDoubleStub stub;
  ASSERT_TRUE(stub.Double.IsRunning());
  // The challenge and the acceptance leave the double in one write, before the proof.
  stub.Double.DefineUser("login=eagerservice info=challenge+accept answer=silence");
  ASSERT_TRUE(stub.LogIn("eagerservice"));
  Strings states;
  for (const auto &line : log.GetLines()) {
    if (line.second.rfind("TOperationConnectToZmx::SetCurrentState(", 0) == 0) {
      states.push_back(line.second.substr(40));
    }
  }
  EXPECT_EQ(states, (Strings{"1)", "2)", "3)", "4)", "5)"}));
  EXPECT_TRUE(stub.PumpUntil([&] { return stub.Double.Frames("eagerservice").size() == 2; }));
}

TEST(ZmxLoginTest, ConnectChecksTheLoginAndRefusesASecondConnection) {
  {
    TDoubleStub shortest;
    ASSERT_TRUE(shortest.Double.IsRunning());
    shortest.Double.DefineUser("login=four");
    EXPECT_TRUE(shortest.LogIn("four"));
  }
  TDoubleStub stub;
  ASSERT_TRUE(stub.Double.IsRunning());
  EXPECT_EQ(stub.Stub->Connect("abc", "secret"), 7);
  EXPECT_EQ(stub.Stub->Connect(std::string(32, 'a').c_str(), "secret"), 7);
  EXPECT_EQ(stub.Stub->Connect(nullptr, "secret"), 7);
  EXPECT_EQ(stub.Stub->GetOperationManager()->GetOperationCount(), 0u);
  EXPECT_EQ(stub.Stub->GetConnectionStatus(), ZmxConnectionStatus::Disconnected);

  stub.Double.DefineUser("login=" + std::string(31, 'b'));
  ASSERT_TRUE(stub.LogIn(std::string(31, 'b')));
  EXPECT_EQ(std::string(stub.Stub->GetLoginName()), std::string(31, 'b'));
  EXPECT_EQ(stub.Stub->Connect(std::string(31, 'b').c_str(), "secret"), 8);
  EXPECT_EQ(stub.Stub->GetOperationManager()->GetOperationCount(), 0u) << "nothing started";
}

std::int32_t RefusingConnector(Network::TBufferEventSocket &, const char *, std::uint16_t) {
  return -1;
}

TEST(ZmxConnectionFailureTest, AConnectionThatCannotStartFailsTheConnect) {
  TRecordedNetworkLog log;
  TZmxStubEnvironment environment;
  environment.Connector = &RefusingConnector;
  TRecordingListener listener;
  TZmxStubPrivate stub(&listener, 20, 0, environment);
  ASSERT_TRUE(stub.Initialize());
  EXPECT_EQ(stub.Connect("nowhere", "secret"), 14);
  EXPECT_TRUE(log.Contains("TOperationConnectToZmx::OnOperationLaunched() errror : Failed to "
                           "connect to zmx, error code : -1\n"));
  EXPECT_EQ(stub.GetConnectionStatus(), ZmxConnectionStatus::Disconnected);
  EXPECT_EQ(stub.GetOperationManager()->GetOperationCount(), 0u);
  EXPECT_TRUE(listener.Events.empty()) << "the failed launch is the answer";
}

TEST(ZmxConnectionFailureTest, ARefusedConnectionIsCancelledWithReasonZero) {
  TRecordedNetworkLog log;
  // A port nobody listens on: taken from the system, then given back.
  Platform::SocketHandle listener = Platform::kInvalidSocket;
  std::uint16_t port = 0;
  ASSERT_EQ(Platform::ListenOnLoopback(listener, port), 0);
  Platform::CloseSocket(listener);
  TZmxStubEnvironment environment;
  TManualClock clock;
  environment.Clock = &clock;
  environment.ServiceHost = "127.0.0.1";
  environment.ServicePort = std::to_string(port);
  TRecordingListener events;
  TZmxStubPrivate stub(&events, 20, 1, environment);
  ASSERT_TRUE(stub.Initialize());
  ASSERT_EQ(stub.Connect("refusedport", "secret"), 0);
  const std::uint64_t deadline = Platform::PerformanceCounter() + kPatienceNanoseconds;
  while (events.Events.empty() && Platform::PerformanceCounter() < deadline) {
    clock.Advance(101);
    stub.Update();
  }
  EXPECT_EQ(events.Events, (Strings{"result 14 0", "status 0 0"}));
  bool generic = false;
  for (const auto &line : log.GetLines()) {
    generic |=
        line.first == 1 && line.second.rfind("CallbackEventConnectZmx -> Generic error : ", 0) == 0;
  }
  EXPECT_TRUE(generic);
  EXPECT_TRUE(log.Contains("TOperationConnectToZmx::CancelConnect()"));
}

TEST(ZmxConnectionFailureTest, AFriendServerRequestThatCannotBeSentDisconnects) {
  TRecordingListener listener;
  TZmxStubPrivate stub(&listener, 20, 0, TZmxStubEnvironment{});
  ASSERT_TRUE(stub.Initialize());
  EXPECT_FALSE(stub.SendSystemCommand(5));
  EXPECT_EQ(listener.Events, (Strings{"status 0 0"}));
}

} // namespace
} // namespace Qelvane::ZMX::Testing
