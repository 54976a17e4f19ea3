#include "core/files/SharedMemoryStream.h"
#include "core/files/ThreadLocalZLibObject.h"
#include "core/files/ZLibStreams.h"
#include "core/files/tests/ContainerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Qelvane {
namespace {

using namespace TestSupport;

std::string Text(TMemoryStream &stream) {
  return std::string(static_cast<const char *>(stream.GetData()), stream.GetSize());
}

// Compresses then inflates the text on the calling thread.
std::string RoundTrip(const std::string &text) {
  refptr<TSharedMemoryStream> source(
      new TSharedMemoryStream(const_cast<char *>(text.data()), std::uint32_t(text.size())));
  refptr<TMemoryStream> record = ZLibCompressStream(*source);
  EXPECT_EQ(Field<std::uint32_t>(TBytes(static_cast<const std::uint8_t *>(record->GetData()),
                                        static_cast<const std::uint8_t *>(record->GetData()) + 4),
                                 0),
            text.size());
  refptr<TMemoryStream> target(new TMemoryStream());
  ZLibDecompressStream(*record, *target);
  return Text(*target);
}

TEST_F(ContainerTest, ZLibAllocationRefusesOverflowingRequests) {
  EXPECT_EQ(Detail::ZLibAllocate(nullptr, 0x10000, 0x10000), nullptr);
  EXPECT_EQ(Detail::ZLibAllocate(nullptr, 0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
  void *block = Detail::ZLibAllocate(nullptr, 16, 4);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 64);
  Detail::ZLibFree(nullptr, block);
}

TEST_F(ContainerTest, ZLibStatesAreMadeOncePerThreadInTheirNamedSlots) {
  TThreadLocalCompressZLibObject &compressor =
      TThreadLocalCompressZLibObject::GetForCurrentThread();
  EXPECT_EQ(&TThreadLocalCompressZLibObject::GetForCurrentThread(), &compressor);
  TThreadLocalDecompressZLibObject &decompressor =
      TThreadLocalDecompressZLibObject::GetForCurrentThread();
  EXPECT_EQ(&TThreadLocalDecompressZLibObject::GetForCurrentThread(), &decompressor);
  TThreadLocalStorageManager &manager = TThreadLocalStorageManager::Get();
  EXPECT_EQ(manager.GetThreadLocalObject(std::uint32_t(manager.FindSlot("CompressZLibObject"))),
            &compressor);
  EXPECT_EQ(manager.GetThreadLocalObject(std::uint32_t(manager.FindSlot("DecompressZLibObject"))),
            &decompressor);

  const TThreadLocalCompressZLibObject *other = nullptr;
  RunOnRegisteredThread([&] { other = &TThreadLocalCompressZLibObject::GetForCurrentThread(); });
  EXPECT_NE(other, &compressor);
}

TEST_F(ContainerTest, ZLibRoundTripsOnThisThreadAndOnSeveralAtOnce) {
  EXPECT_EQ(RoundTrip(""), "");
  EXPECT_EQ(RoundTrip("x"), "x");
  const std::string repeated(100000, 'r');
  EXPECT_TRUE(RoundTrip(repeated) == repeated);

  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      TThreadLocalStorageManager::Get().RegisterCurrentThread();
      for (int i = 0; i < 20; ++i) {
        const std::string text(std::size_t(1000 + 37 * i), char('a' + t));
        if (RoundTrip(text) != text) {
          ++failures;
        }
      }
      TThreadLocalStorageManager::Get().UnregisterCurrentThread();
    });
  }
  for (std::thread &thread : threads) {
    thread.join();
  }
  EXPECT_EQ(failures.load(), 0);
}

TEST_F(ContainerTest, ZLibRecordShorterThanItsLengthWordIsCorrupted) {
  char bytes[3] = {1, 0, 0};
  refptr<TSharedMemoryStream> record(new TSharedMemoryStream(bytes, sizeof(bytes)));
  refptr<TMemoryStream> target(new TMemoryStream());
  try {
    ZLibDecompressStream(*record, *target);
    ADD_FAILURE() << "no exception";
  } catch (const EException &error) {
    EXPECT_STREQ(error.what(), "Wrong Format : Corrupted file.");
  }
}

} // namespace
} // namespace Qelvane
