#include "network/NetworkPacketReader.h"
#include "network/NetworkPacketWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using namespace Qelvane::Network;

TEST(NetworkPacketTest, WriterAppendsInOrderAndReaderGivesThemBack) {
  TNetworkPacketWriter writer;
  const std::uint8_t first[3] = {1, 2, 3};
  const std::uint8_t second[2] = {4, 5};
  writer.Write(first, 3);
  writer.Write(second, 0);
  writer.Write(second, 2);
  ASSERT_EQ(writer.GetSize(), 5u);

  TNetworkPacketReader reader(writer.GetData(), writer.GetSize());
  std::uint8_t got[5] = {};
  ASSERT_TRUE(reader.Read(got, 2));
  ASSERT_TRUE(reader.Read(got + 2, 3));
  EXPECT_EQ(reader.GetRemainingSize(), 0u);
  const std::uint8_t expected[5] = {1, 2, 3, 4, 5};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(got[i], expected[i]) << i;
  }
  writer.Clear();
  EXPECT_EQ(writer.GetSize(), 0u);
}

TEST(NetworkPacketTest, ShortReadFailsWithoutCopyingOrConsuming) {
  const std::uint8_t bytes[3] = {7, 8, 9};
  TNetworkPacketReader reader(bytes, 3);
  std::uint8_t got[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  EXPECT_FALSE(reader.Read(got, 4));
  EXPECT_EQ(got[0], 0xAA);
  EXPECT_EQ(reader.GetPosition(), 0u);
  ASSERT_TRUE(reader.Read(got, 3));
  EXPECT_EQ(got[2], 9);
  EXPECT_FALSE(reader.Read(got, 1));
  EXPECT_TRUE(reader.Read(got, 0));
  TNetworkPacketReader empty(nullptr, 0);
  EXPECT_FALSE(empty.Read(got, 1));
}

TEST(NetworkPacketTest, FinishedWriterHandsItsBlockOutAsAPacket) {
  TNetworkPacketWriter writer(60);
  EXPECT_EQ(writer.GetBlockSize(), 64u) << "the hint and the header, in 16-byte steps";
  const std::uint8_t ten[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  writer.Write(ten, 10);
  const std::uint8_t *bytes = writer.GetData();
  TNetworkPacketRef packet = writer.Finish(99);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->GetLength(), 10);
  EXPECT_EQ(packet->GetChannel(), 99);
  EXPECT_EQ(packet->GetReferenceCount(), 1u);
  EXPECT_EQ(packet->GetPayload(), bytes) << "no copy";
  EXPECT_EQ(writer.GetSize(), 0u);
  EXPECT_EQ(writer.GetBlockSize(), 0u);
  EXPECT_FALSE(writer.Finish(99));

  // A writer emptied by Finish starts again on the next write.
  writer.Write(ten, 3);
  EXPECT_EQ(writer.GetSize(), 3u);

  TNetworkPacketReader reader(packet);
  EXPECT_EQ(packet->GetReferenceCount(), 2u);
  std::uint8_t back[10] = {};
  ASSERT_TRUE(reader.Read(back, 10));
  EXPECT_EQ(std::memcmp(back, ten, 10), 0);
  EXPECT_FALSE(reader.Read(back, 1));
}

TEST(NetworkPacketTest, WriterGrowsToTwiceItsBlockOrToWhatAWriteNeeds) {
  TNetworkPacketWriter writer(60);
  std::uint8_t bytes[300];
  for (int i = 0; i < 300; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i);
  }
  writer.Write(bytes, 100);
  EXPECT_EQ(writer.GetBlockSize(), 128u);
  writer.Write(bytes + 100, 200);
  EXPECT_EQ(writer.GetBlockSize(), 304u) << "more than twice 128 is needed: 4 + 300";
  ASSERT_EQ(writer.GetSize(), 300u);
  EXPECT_EQ(std::memcmp(writer.GetData(), bytes, 300), 0);
}

TEST(NetworkPacketTest, APayloadBeyondSixteenBitsIsNoPacket) {
  TNetworkPacketWriter writer;
  std::uint8_t chunk[60000] = {};
  writer.Write(chunk, 60000);
  writer.Write(chunk, 6000);
  EXPECT_FALSE(writer.Finish(100));
  EXPECT_EQ(writer.GetSize(), 66000u) << "the bytes stay for the caller";
}

} // namespace
