// Host-name look-ups on a worker thread: the outcome posted through the callback registry at the
// operation manager's next check, the resolver's error, the time-out on the stub's clock, a kill,
// and the worker threads reaped once finished.
#include "network/online/zmx/OperationGetAddrInfo.h"
#include "network/online/zmx/ZmxCallbackHelper.h"
#include "network/online/zmx/ZmxThreadList.h"
#include "network/online/zmx/tests/ZmxTestSupport.h"
#include "network/transport/OperationWithTimeOutManager.h"

#include "core/platform/NameResolution.h"
#include "core/platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace Qelvane::ZMX::Testing {
namespace {

// A resolver that waits until the test lets it answer (with no address and no error).
std::atomic<bool> gResolverReleased{false};
std::atomic<bool> gResolverReturned{false};

int HeldResolver(const char *, const char *, const Platform::AddressHints &, addrinfo **list) {
  while (!gResolverReleased.load()) {
    Platform::Sleep(1);
  }
  *list = nullptr;
  gResolverReturned.store(true);
  return 0;
}

// Receives the look-ups' outcomes and frees their address lists.
class TLookUpResults {
public:
  void OnFinished(const MessageOperationGetAddrInfoFinished &message) {
    Texts.push_back(std::to_string(message.Succeeded) + " " + std::to_string(message.Error) + " " +
                    Platform::FirstAddressText(message.Addresses));
    Platform::FreeAddressList(message.Addresses);
  }
  std::vector<std::string> Texts;
  ZmxCallbackAutoregister<TLookUpResults, MessageOperationGetAddrInfoFinished> Callback{
      this, &TLookUpResults::OnFinished};
};

class ZmxNameLookUpTest : public ::testing::Test, protected TOfflineStub {
protected:
  ZmxNameLookUpTest() {
    Results = std::make_unique<TLookUpResults>();
    gResolverReleased = false;
    gResolverReturned = false;
    Hints.Flags = Platform::kResolveNumericHostOnly;
    Hints.SocketType = Platform::kSocketTypeDatagram;
  }
  ~ZmxNameLookUpTest() override {
    gResolverReleased = true;
    Results.reset();
  }
  std::int32_t Launch(const char *host, TAddressResolver resolver = &Platform::ResolveAddress) {
    return (new TOperationGetAddrInfo(Stub, host, "3478", Hints, resolver))->Launch();
  }
  // Steps with the clock moving past the operation manager's period until an outcome came.
  bool StepUntilResult() {
    const std::uint64_t deadline = Platform::PerformanceCounter() + kPatienceNanoseconds;
    while (Results->Texts.empty() && Platform::PerformanceCounter() < deadline) {
      Clock.Advance(101);
      Stub.Update();
    }
    return !Results->Texts.empty();
  }
  void WaitForHeldResolverToReturn() {
    gResolverReleased = true;
    while (!gResolverReturned.load()) {
      Platform::Sleep(1);
    }
    // The thread signals done right after the resolver returns.
    Platform::Sleep(50);
  }

  std::unique_ptr<TLookUpResults> Results;
  Platform::AddressHints Hints;
};

TEST_F(ZmxNameLookUpTest, AResolvedHostIsPostedWithItsAddresses) {
  ASSERT_GE(Launch("127.0.0.1"), 0);
  ASSERT_TRUE(StepUntilResult());
  EXPECT_EQ(Results->Texts, (std::vector<std::string>{"1 0 127.0.0.1"}));
  EXPECT_EQ(Stub.GetOperationManager()->GetOperationCount(), 0u);
  const std::uint64_t deadline = Platform::PerformanceCounter() + kPatienceNanoseconds;
  while (Stub.GetThreadList()->GetCount() != 0 && Platform::PerformanceCounter() < deadline) {
    Stub.Update();
  }
  EXPECT_EQ(Stub.GetThreadList()->GetCount(), 0u) << "the finished thread is reaped";
}

TEST_F(ZmxNameLookUpTest, AHostThatDoesNotResolveGivesTheResolversCode) {
  addrinfo *none = nullptr;
  const int expected = Platform::ResolveAddress("not-a-number", "3478", Hints, &none);
  ASSERT_NE(expected, 0);
  ASSERT_GE(Launch("not-a-number"), 0);
  ASSERT_TRUE(StepUntilResult());
  EXPECT_EQ(Results->Texts, (std::vector<std::string>{"0 " + std::to_string(expected) + " "}));
}

TEST_F(ZmxNameLookUpTest, ALookUpSlowerThanTenSecondsFailsWithCodeZero) {
  TRecordedNetworkLog log;
  ASSERT_GE(Launch("127.0.0.1", &HeldResolver), 0);
  Stub.Update();
  Clock.Advance(10000);
  Stub.Update();
  EXPECT_TRUE(Results->Texts.empty()) << "10000 ms are still within the time-out";
  // The resolver answers now, but the time-out is checked first.
  WaitForHeldResolverToReturn();
  Clock.Advance(101);
  Stub.Update();
  EXPECT_EQ(Results->Texts, (std::vector<std::string>{"0 0 "}));
  EXPECT_TRUE(log.Contains("GetAddrInfo Timeout!"));
  EXPECT_EQ(Stub.GetOperationManager()->GetOperationCount(), 0u);
}

TEST_F(ZmxNameLookUpTest, AnOutcomeBetweenTwoChecksIsPostedAtTheNextCheck) {
  ASSERT_GE(Launch("127.0.0.1", &HeldResolver), 0);
  Stub.Update();
  WaitForHeldResolverToReturn();
  Clock.Advance(50);
  Stub.Update();
  EXPECT_TRUE(Results->Texts.empty()) << "not before the manager's next check";
  Clock.Advance(51);
  Stub.Update();
  EXPECT_EQ(Results->Texts, (std::vector<std::string>{"1 0 "}));
}

TEST_F(ZmxNameLookUpTest, AKilledLookUpPostsNothingAndHandsItsThreadOver) {
  const std::int32_t id = Launch("127.0.0.1", &HeldResolver);
  ASSERT_GE(id, 0);
  gResolverReleased = true;
  Stub.GetOperationManager()->KillOperation(id);
  EXPECT_EQ(Stub.GetOperationManager()->GetOperationCount(), 0u);
  Stub.Update();
  EXPECT_TRUE(Results->Texts.empty());
  EXPECT_EQ(Stub.GetThreadList()->GetCount(), 0u) << "joined, then reaped";
}

} // namespace
} // namespace Qelvane::ZMX::Testing
