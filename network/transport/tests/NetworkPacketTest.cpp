#include "network/transport/NetworkPacket.h"
#include "network/transport/NetworkHooks.h"
#include "network/transport/tests/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace Qelvane::Network;

// Counts what goes through the allocation hooks while it lives.
class TCountedAllocations {
public:
  TCountedAllocations() {
    Allocated = Freed = 0;
    SetAllocationHooks(&Allocate, &Reallocate, &Free);
  }
  ~TCountedAllocations() { SetAllocationHooks(nullptr, nullptr, nullptr); }
  static inline int Allocated = 0;
  static inline int Freed = 0;

private:
  static void *Allocate(std::size_t size) {
    ++Allocated;
    return std::malloc(size);
  }
  static void *Reallocate(void *block, std::size_t size) { return std::realloc(block, size); }
  static void Free(void *block) {
    ++Freed;
    std::free(block);
  }
};

TEST(NetworkPacketTest, PacketHoldsLengthChannelAndPayloadContiguously) {
  TCountedAllocations counted;
  {
    const std::uint8_t payload[3] = {7, 8, 9};
    TNetworkPacketRef packet = TNetworkPacket::Create(3, payload);
    EXPECT_EQ(packet->GetLength(), 3);
    EXPECT_EQ(packet->GetChannel(), 0);
    EXPECT_EQ(packet->GetReferenceCount(), 1u);
    packet->SetChannel(101);
    const std::uint8_t *sent = packet->GetChannelAndPayload();
    EXPECT_EQ(sent[0], 101);
    EXPECT_EQ(std::memcmp(sent + 1, payload, 3), 0);
    EXPECT_EQ(sent + 1, packet->GetPayload());

    TNetworkPacketRef zeroed = TNetworkPacket::Create(4);
    EXPECT_EQ(zeroed->GetPayload()[3], 0);
  }
  EXPECT_EQ(counted.Allocated, 2);
  EXPECT_EQ(counted.Freed, 2);
}

TEST(NetworkPacketTest, EveryReleaseOfACopyDropsOneHolderAndTheLastFrees) {
  TCountedAllocations counted;
  TNetworkPacketRef first = TNetworkPacket::Create(8);
  {
    TNetworkPacketRef second = first;
    EXPECT_EQ(first->GetReferenceCount(), 2u);
    second = second; // assigning a reference to itself keeps its holder
    EXPECT_EQ(first->GetReferenceCount(), 2u);
    TNetworkPacketRef third;
    third = second;
    EXPECT_EQ(first->GetReferenceCount(), 3u);
    TNetworkPacketRef moved = std::move(third);
    EXPECT_FALSE(third);
    EXPECT_EQ(first->GetReferenceCount(), 3u);
  }
  EXPECT_EQ(first->GetReferenceCount(), 1u);
  EXPECT_EQ(counted.Freed, 0);
  first.Release();
  first.Release();
  EXPECT_EQ(counted.Freed, 1);
}

TEST(NetworkPacketTest, HoldersOnSeveralThreadsFreeTheBlockOnce) {
  TCountedAllocations counted;
  constexpr int kThreads = 4;
  constexpr int kCopies = 2000;
  {
    TNetworkPacketRef packet = TNetworkPacket::Create(16);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([copy = packet]() {
        for (int i = 0; i < kCopies; ++i) {
          TNetworkPacketRef again = copy;
        }
      });
    }
    for (std::thread &thread : threads) {
      thread.join();
    }
    EXPECT_EQ(packet->GetReferenceCount(), 1u);
  }
  EXPECT_EQ(counted.Freed, 1);
}

TEST(NetworkHooksTest, LinesOfSeverityOneToThreeAreCounted) {
  Testing::TRecordedNetworkLog log;
  const std::uint64_t before[4] = {GetNetworkLogCount(0), GetNetworkLogCount(1),
                                   GetNetworkLogCount(2), GetNetworkLogCount(3)};
  NetworkLog(kLogInformation, "TTest::Run() -> information");
  NetworkLog(kLogWarning, "TTest::Run() -> warning");
  NetworkLog(kLogError, "TTest::Run() -> error");
  NetworkLog(kLogError, "TTest::Run() -> error again");
  NetworkLog(kLogSevere, "TTest::Run() -> severe");
  EXPECT_EQ(GetNetworkLogCount(0), 0u);
  EXPECT_EQ(GetNetworkLogCount(1) - before[1], 1u);
  EXPECT_EQ(GetNetworkLogCount(2) - before[2], 2u);
  EXPECT_EQ(GetNetworkLogCount(3) - before[3], 1u);
  ASSERT_EQ(log.GetLines().size(), 5u);
  EXPECT_EQ(log.GetLines()[2],
            std::make_pair(std::int32_t(kLogError), std::string("TTest::Run() -> error")));
}

TEST(NetworkHooksTest, ProcessHooksTakeBlocksFromTheTaggedHeapAndDiscardLines) {
  InstallProcessNetworkHooks();
  void *block = NetworkAllocate(100);
  block = NetworkReallocate(block, 5000);
  static_cast<char *>(block)[4999] = 1;
  NetworkFree(block);
  const std::uint64_t errors = GetNetworkLogCount(kLogError);
  NetworkLog(kLogError, "discarded but counted");
  EXPECT_EQ(GetNetworkLogCount(kLogError), errors + 1);
  NetworkAssert(__FILE__, __LINE__, "ignored by the program's hook");
  SetAllocationHooks(nullptr, nullptr, nullptr);
  SetLogCallback(nullptr);
  SetAssertCallback(nullptr);
}

TEST(NetworkHooksTest, AFailedAllocationHookThrows) {
  SetAllocationHooks([](std::size_t) -> void * { return nullptr; }, nullptr, nullptr);
  EXPECT_THROW(TNetworkPacket::Create(10), std::bad_alloc);
  SetAllocationHooks(nullptr, nullptr, nullptr);
}

} // namespace
