// The process's one stub behind its facade, the game's identifier at the service, and libevent's
// messages in the network log.
#include "network/online/zmx/LibEventLogging.h"
#include "network/online/zmx/OnlineServiceGameId.h"
#include "network/online/zmx/ZmxLoginProof.h"
#include "network/online/zmx/ZmxSessionManager.h"
#include "network/online/zmx/ZmxStub.h"
#include "network/online/zmx/tests/ZmxTestSupport.h"

#include "core/testsupport/ChildProcessRunner.h"

#include <event2/event.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace Qelvane::ZMX::Testing {
namespace {

using Strings = std::vector<std::string>;

TEST(ZmxStubFacadeTest, TheProcessHasOneStubMadeByTheFirstCall) {
  TRecordingListener first;
  TRecordingListener second;
  TZmxStub *stub = CreateZmxStub(&first, kQelvaneOnlineServiceGameId, 15);
  ASSERT_NE(stub, nullptr);
  EXPECT_EQ(CreateZmxStub(&second, 99, 30), stub);
  EXPECT_EQ(GetZmxStub(), stub);
  EXPECT_EQ(stub->GetPrivateStub().GetGameId(), 20);
  EXPECT_EQ(stub->GetPrivateStub().GetTickBudget(), 15u);
  EXPECT_EQ(stub->GetPrivateStub().GetListener(), &first);
  EXPECT_FALSE(stub->IsConnected());
  EXPECT_EQ(stub->GetOwnUserId(), kInvalidUserId);

  // The facade's own rules: a lobby left by the user is reported with reason 0, relay command 0
  // needs a connection, the player count is 0 while disconnected.
  TZmxSessionManager &sessions = *stub->GetPrivateStub().GetSessionManager();
  ASSERT_TRUE(sessions.AddSession(5, 0));
  ASSERT_TRUE(sessions.ChangeProperty(5, 1, "12"));
  ASSERT_TRUE(sessions.AddNewUser(5, 600, 2, false, false));
  EXPECT_EQ(stub->GetProperty(5, 1), "12");
  EXPECT_EQ(stub->GetUserId(5, 2), 600u);
  ASSERT_NE(stub->GetPlayers(5), nullptr);
  EXPECT_EQ(stub->GetNbPlayers(5), 0u);
  EXPECT_FALSE(stub->SendRelayControl(5, false));
  stub->LeaveLobby(5);
  EXPECT_EQ(first.Events, (Strings{"left 5 0"}));
  EXPECT_EQ(stub->GetPlayers(5), nullptr);

  DestroyZmxStub();
  EXPECT_EQ(GetZmxStub(), nullptr);
  DestroyZmxStub();
  EXPECT_NE(CreateZmxStub(&second, 20, 0), nullptr) << "a new one after the end of the first";
  EXPECT_EQ(GetZmxStub()->GetPrivateStub().GetListener(), &second);
  DestroyZmxStub();
}

TEST(ZmxStubFacadeTest, TheGameIdentifierIsAProcessSetting) {
  const std::int32_t before = GetOnlineServiceGameId();
  SetOnlineServiceGameId(kQelvaneOnlineServiceGameId);
  EXPECT_EQ(GetOnlineServiceGameId(), 20);
  SetOnlineServiceGameId(before);
}

TEST(ZmxStubFacadeTest, TheAccountRequestsEndsClearThePendingRequest) {
  TRecordingListener listener;
  TZmxStubPrivate stub(&listener, 20, 0, TZmxStubEnvironment{});
  ASSERT_TRUE(stub.Initialize());
  stub.SetPendingAccountRequest(4);
  stub.OnLoginLostRequest(2);
  EXPECT_EQ(stub.GetPendingAccountRequest(), -1);
  EXPECT_EQ(listener.Events, (Strings{"login-lost 2"}));
}

TEST(ZmxStubFacadeTest, TheClientRefusesChallengesItCannotAnswer) {
  Network::TAuthenticationChallenge challenge;
  const struct {
    std::uint32_t Scheme;
    std::uint8_t Cost;
    bool Answered;
  } cases[] = {{0, 4, true},   {0, 16, true},   {0, 17, false}, {1, 16, true},
               {1, 17, false}, {1, 255, false}, {2, 4, false},  {0xFFFFFFFF, 4, false}};
  for (const auto &test : cases) {
    challenge.HashMode = test.Scheme;
    challenge.Cost = test.Cost;
    EXPECT_EQ(CheckLoginChallenge(challenge).empty(), test.Answered)
        << test.Scheme << " " << int(test.Cost);
    if (!test.Answered) {
      EXPECT_EQ(ComputeLoginProof(challenge, "secret").Size, 0u);
    }
  }
}

TEST(ZmxLibEventLoggingTest, LibEventsMessagesKeepTheirGravity) {
  EXPECT_EQ(LibEventLogSeverity(EVENT_LOG_DEBUG), 0);
  EXPECT_EQ(LibEventLogSeverity(EVENT_LOG_MSG), 0);
  EXPECT_EQ(LibEventLogSeverity(EVENT_LOG_WARN), 1);
  EXPECT_EQ(LibEventLogSeverity(EVENT_LOG_ERR), 2);
}

void WriteLogToOutput(std::int32_t severity, const char *text) {
  std::printf("%d %s\n", severity, text);
  std::fflush(stdout);
}

TEST(ZmxLibEventLoggingTest, AFatalErrorIsLoggedAndEndsTheProcess) {
  std::string output;
  const Platform::ProcessExit exit = TestSupport::RunTestBodyInChild(
      [] {
        Network::SetLogCallback(&WriteLogToOutput);
        OnLibEventFatalError(7);
      },
      {}, &output);
  EXPECT_FALSE(exit.exited);
  EXPECT_EQ(exit.signal, SIGABRT);
  EXPECT_NE(output.find("3 LibEvent Fatal Error 7, you will be disconnected !"), std::string::npos)
      << output;
}

} // namespace
} // namespace Qelvane::ZMX::Testing
