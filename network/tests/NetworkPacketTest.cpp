#include "network/NetworkPacketReader.h"
#include "network/NetworkPacketWriter.h"

#include <gtest/gtest.h>

#include <cstdint>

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

} // namespace
