#include "network/transport/Packing.h"
#include "network/transport/MessageRecords.h"
#include "network/transport/tests/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace Qelvane::Network;
using Qelvane::Network::Testing::FromHex;
using Qelvane::Network::Testing::TBytes;
using Qelvane::Network::Testing::ToHex;

using TPacked = std::pair<std::int32_t, std::string>;
TPacked Result(std::int32_t code, const std::string &hex) {
  return {code, hex};
}

// Packs into a 256-byte buffer; the result code and the bytes written.
template <class... TArgs> TPacked Packed(const char *format, TArgs... arguments) {
  std::uint8_t buffer[256];
  TFixedBufferWriter writer(buffer, sizeof buffer);
  const std::int32_t result = Pack(writer, format, arguments...);
  return {result, ToHex(buffer, writer.GetPosition())};
}

TEST(PackingTest, IntegersAreBigEndianAndCutToTheirWidth) {
  EXPECT_EQ(Packed("H", 0x12345), Result(0, "23 45"));
  EXPECT_EQ(Packed("L", 1), Result(0, "00 00 00 01"));
  EXPECT_EQ(Packed("Q", (std::uint64_t(1) << 56) + 2), Result(0, "01 00 00 00 00 00 00 02"));
  EXPECT_EQ(Packed("Bb", 0x1FF, -1), Result(0, "FF FF"));
  EXPECT_EQ(Packed("ahil", 5, -2, -3, 0x01020304), Result(0, "01 FF FE FF FF FF FD 01 02 03 04"));
  EXPECT_EQ(Packed("q", std::int64_t(-2)), Result(0, "FF FF FF FF FF FF FF FE"));
}

TEST(PackingTest, FloatingFieldsCarryTheIeeePatternAndEndForEveryValue) {
  struct TCase {
    double Value;
    const char *Single;
  } cases[] = {
      {0.5, "3F 00 00 00"},
      {-2.0, "C0 00 00 00"},
      {0.0, "00 00 00 00"},
      {-0.0, "00 00 00 00"},
      {1e-3, "3A 83 12 6F"},
      {std::numeric_limits<double>::infinity(), "7F 80 00 00"},
      {-std::numeric_limits<double>::infinity(), "FF 80 00 00"},
      {1e300, "7F 80 00 00"}, // beyond the single range
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(Packed("f", c.Value), Result(0, std::string(c.Single))) << c.Value;
  }
  EXPECT_EQ(Packed("d", 3.141592653589793), Result(0, "40 09 21 FB 54 44 2D 18"));

  // Whatever goes out comes back, the special patterns included.
  const double values[] = {1.0,   -1.5,   123456.789, 1e-30,
                           1e-40, 5e-324, 1e308,      std::numeric_limits<double>::infinity()};
  for (double value : values) {
    std::uint8_t buffer[12];
    TFixedBufferWriter writer(buffer, sizeof buffer);
    ASSERT_EQ(Pack(writer, "fd", value, value), 0);
    TFixedBufferReader reader(buffer, writer.GetPosition());
    float single = 0;
    double full = 0;
    ASSERT_EQ(Unpack(reader, "fd", &single, &full), 0);
    EXPECT_EQ(single, static_cast<float>(value)) << value;
    EXPECT_EQ(full, value);
  }
  std::uint8_t buffer[4];
  TFixedBufferWriter writer(buffer, sizeof buffer);
  ASSERT_EQ(Pack(writer, "f", std::numeric_limits<double>::quiet_NaN()), 0);
  TFixedBufferReader reader(buffer, 4);
  float nan = 0;
  ASSERT_EQ(Unpack(reader, "f", &nan), 0);
  EXPECT_TRUE(std::isnan(nan));
}

TEST(PackingTest, CountedTextsFitTheirDeclaredSize) {
  const std::string fits(63, 'x');
  const std::string tooLong(64, 'x');
  std::uint8_t buffer[80];
  TFixedBufferWriter writer(buffer, sizeof buffer);
  EXPECT_EQ(Pack(writer, "#c", 64, fits.c_str()), 0);
  EXPECT_EQ(writer.GetPosition(), 65u);
  EXPECT_EQ(ToHex(buffer, 3), "00 3F 78");
  TFixedBufferWriter refused(buffer, sizeof buffer);
  EXPECT_EQ(Pack(refused, "#c", 64, tooLong.c_str()), kPackBadFormat);
  EXPECT_EQ(refused.GetPosition(), 0u);

  for (std::uint16_t length : {std::uint16_t(31), std::uint16_t(32)}) {
    TBytes bytes = {std::uint8_t(length >> 8), std::uint8_t(length)};
    bytes.resize(2 + length, 'n');
    TFixedBufferReader reader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    char text[32];
    std::memset(text, 'z', sizeof text);
    const std::int32_t result = Unpack(reader, "#c", 32, text);
    if (length == 31) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(std::string(text), std::string(31, 'n'));
    } else {
      EXPECT_EQ(result, kPackBadFormat);
      EXPECT_EQ(reader.GetPosition(), 2u) << "the length stays consumed";
    }
  }
  EXPECT_EQ(Packed("#v", 3, "abc"), Result(0, "61 62 63"));
}

TEST(PackingTest, MalformedFormatsAndMismatchedArgumentsAreRefused) {
  const char text[] = "t";
  std::uint8_t raw[4] = {};
  EXPECT_EQ(Packed("#c", 65536, text).first, kPackBadFormat);
  EXPECT_EQ(Packed("#c", -1, text).first, kPackBadFormat);
  EXPECT_EQ(Packed("#x", 4, raw).first, kPackBadFormat);
  EXPECT_EQ(Packed("#", 4, raw).first, kPackBadFormat);
  // An unknown letter after good fields: the good ones stay written.
  EXPECT_EQ(Packed("BHz", 1, 2, 3), Result(kPackBadFormat, "01 00 02"));
  // Arguments that cannot fill their letter, missing or surplus arguments.
  EXPECT_EQ(Packed("L", std::uint64_t(1)).first, kPackBadFormat);
  EXPECT_EQ(Packed("Q", 1.5).first, kPackBadFormat);
  EXPECT_EQ(Packed("#v", 4, 7).first, kPackBadFormat);
  EXPECT_EQ(Packed("#v", raw, 4).first, kPackBadFormat);
  EXPECT_EQ(Packed("s", text).first, kPackBadFormat);
  EXPECT_EQ(Packed("LL", 1), Result(kPackBadFormat, "00 00 00 01"));
  EXPECT_EQ(Packed("L", 1, 2).first, kPackBadFormat);
  const std::string *none = nullptr;
  EXPECT_EQ(Packed("s", none).first, kPackBadFormat);

  const TBytes bytes = FromHex("01 02 03 04 05 06 07 08");
  TFixedBufferReader reader(bytes.data(), 8);
  std::uint16_t narrow = 0;
  std::uint64_t wide = 0;
  bool flag = false;
  EXPECT_EQ(Unpack(reader, "L", &narrow), kPackBadFormat);
  EXPECT_EQ(Unpack(reader, "B", &flag), kPackBadFormat);
  EXPECT_EQ(Unpack(reader, "Q", static_cast<std::uint64_t *>(nullptr)), kPackBadFormat);
  EXPECT_EQ(Unpack(reader, "H", 5), kPackBadFormat);
  EXPECT_EQ(reader.GetPosition(), 0u);
  EXPECT_EQ(Unpack(reader, "Q", &wide), 0);
  EXPECT_EQ(wide, 0x0102030405060708u);
}

TEST(PackingTest, BuffersStopAtTheirEnd) {
  std::uint8_t buffer[5];
  TFixedBufferWriter writer(buffer, sizeof buffer);
  EXPECT_EQ(Pack(writer, "LL", 1, 2), kPackNoRoom);
  EXPECT_EQ(writer.GetPosition(), 4u);

  const TBytes seven = FromHex("07");
  TFixedBufferReader reader(seven.data(), 1);
  bool flag = false;
  EXPECT_EQ(Unpack(reader, "a", &flag), 0);
  EXPECT_TRUE(flag);
  std::uint8_t byte = 0;
  EXPECT_EQ(Unpack(reader, "B", &byte), kPackTooFewBytes);

  const std::string empty;
  EXPECT_EQ(Packed("s", &empty), Result(0, "00 00 00 00"));
  const TBytes zeros = FromHex("00 00 00 00");
  TFixedBufferReader emptyReader(zeros.data(), 4);
  std::string back = "old";
  EXPECT_EQ(Unpack(emptyReader, "s", &back), 0);
  EXPECT_EQ(back, "");
}

TEST(PackingRobustnessTest, LengthsFromOutsideAreCheckedBeforeReserving) {
  // An "s" length of 4 GiB with three bytes behind it.
  const TBytes huge = FromHex("FF FF FF FF 61 62 63");
  TFixedBufferReader reader(huge.data(), static_cast<std::uint32_t>(huge.size()));
  std::string text = "kept";
  EXPECT_EQ(Unpack(reader, "s", &text), kPackTooFewBytes);
  EXPECT_EQ(text, "kept");

  // A list count far beyond the bytes: refused before any element is reserved.
  TBytes stats = FromHex("00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02 00 00 00 00 "
                         "00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 04 7F FF FF FF");
  TFixedBufferReader statsReader(stats.data(), static_cast<std::uint32_t>(stats.size()));
  TStatisticsResult result;
  EXPECT_FALSE(UnpackStatisticsResult(statsReader, result));
  EXPECT_EQ(result.Blocks.capacity(), 0u);

  // Every truncation of a good record fails cleanly.
  const TBytes good = FromHex("0A 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 01 02 03 04 "
                              "00 00 00 00");
  for (std::size_t size = 0; size < good.size(); ++size) {
    TFixedBufferReader cut(good.data(), static_cast<std::uint32_t>(size));
    TAuthenticationChallenge challenge;
    EXPECT_FALSE(UnpackAuthenticationChallenge(cut, challenge)) << size;
  }
  // Text lengths 0 and 65535.
  for (const char *hex : {"00 00", "FF FF 41"}) {
    const TBytes bytes = FromHex(hex);
    TFixedBufferReader textReader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    char name[32] = "x";
    const std::int32_t expected = bytes[0] == 0 ? kPackSuccess : kPackBadFormat;
    EXPECT_EQ(Unpack(textReader, "#c", 32, name), expected) << hex;
    if (expected == kPackSuccess) {
      EXPECT_STREQ(name, "");
    }
  }
}

// The fields of each received record from bytes written independently of the packer.
TEST(MessageRecordsTest, ReceivedRecordsDecodeTheirWireBytes) {
  auto reader = [](const TBytes &bytes) {
    return TFixedBufferReader(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  };
  {
    const TBytes b = FromHex("01 02 03 04 05 06 07 08 00 00 00 09 FF FF FF FF");
    TFixedBufferReader r = reader(b);
    ZmxSystemMessage m;
    ASSERT_TRUE(UnpackSystemMessage(r, m));
    EXPECT_EQ(m.Command, 1);
    EXPECT_EQ(m.Parameter, 2);
    EXPECT_EQ(m.Reserved, 0x0304);
    EXPECT_EQ(m.Value1, 0x05060708u);
    EXPECT_EQ(m.Value2, 9u);
    EXPECT_EQ(m.Value3, 0xFFFFFFFFu);
  }
  {
    const TBytes b = FromHex("E2 07 00 00 00 00 00 01 00 00 00 02 01 02 03 04 05 06 07 08");
    TFixedBufferReader r = reader(b);
    TSystemMessage64 m;
    ASSERT_TRUE(UnpackSystemMessage64(r, m));
    EXPECT_EQ(m.Command, 0xE2);
    EXPECT_EQ(m.Value2, 2u);
    EXPECT_EQ(m.Value64, 0x0102030405060708u);
  }
  {
    const TBytes b = FromHex("00 7F 00 00 01 69 87 00 00 00 2A");
    TFixedBufferReader r = reader(b);
    TFriendServerAddress m;
    ASSERT_TRUE(UnpackFriendServerAddress(r, m));
    EXPECT_EQ(m.Address, 0x7F000001u);
    EXPECT_EQ(m.Port, 27015);
    EXPECT_EQ(m.RequestId, 42u);
  }
  {
    const TBytes b = FromHex("00 00 00 01 00 00 00 02 03 00 05 6C 6F 62 62 79");
    TFixedBufferReader r = reader(b);
    TLobbyInfo m;
    ASSERT_TRUE(UnpackLobbyInfo(r, m));
    EXPECT_EQ(m.Value1, 1u);
    EXPECT_EQ(m.Kind, 3);
    EXPECT_STREQ(m.Text, "lobby");
  }
  {
    const TBytes b = FromHex("00 00 00 09 00 04 72 6F 6F 6D");
    TFixedBufferReader r = reader(b);
    TBrowsingReply m;
    ASSERT_TRUE(UnpackBrowsingReply(r, m));
    EXPECT_EQ(m.Value, 9u);
    EXPECT_STREQ(m.Text, "room");
  }
  {
    const TBytes b = FromHex("01 00 11 22 33 44 55 66 77");
    TFixedBufferReader r = reader(b);
    TConnectionAccept m;
    ASSERT_TRUE(UnpackConnectionAccept(r, m));
    EXPECT_EQ(m.Result, 1);
    EXPECT_EQ(m.UserId, 0x0011223344556677u);
  }
  {
    const TBytes b = FromHex("11 22 33 44 55 66 77 88 00 03 41 6E 6E");
    TFixedBufferReader r = reader(b);
    TUserIdAndName m;
    ASSERT_TRUE(UnpackUserIdAndName(r, m));
    EXPECT_EQ(m.UserId, 0x1122334455667788u);
    EXPECT_STREQ(m.Name, "Ann");
  }
  {
    const TBytes b = FromHex("01 00 00 00 4D 00");
    TFixedBufferReader r = reader(b);
    TSessionCreated m;
    ASSERT_TRUE(UnpackSessionCreated(r, m));
    EXPECT_TRUE(m.Succeeded);
    EXPECT_EQ(m.SessionId, 77u);
    EXPECT_FALSE(m.Host);
  }
  {
    const TBytes b = FromHex("00 00 00 05 AA BB CC DD EE FF 00 11");
    TFixedBufferReader r = reader(b);
    TInvitation m;
    ASSERT_TRUE(UnpackInvitation(r, m));
    EXPECT_EQ(m.Value, 5u);
    EXPECT_EQ(m.UserId, 0xAABBCCDDEEFF0011u);
  }
  {
    const TBytes b = FromHex("FF 00 00 00 01 00 00 00 02 00 00 00 03");
    TFixedBufferReader r = reader(b);
    TLeaderboardResult m;
    ASSERT_TRUE(UnpackLeaderboardResult(r, m));
    EXPECT_EQ(m.Result, -1);
    EXPECT_EQ(m.Value3, 3u);
  }
  {
    TBytes b = FromHex("00 00 00 00 00 00 00 07");
    for (int i = 0; i < 32; ++i) {
      b.push_back(static_cast<std::uint8_t>(i));
    }
    const TBytes tail = FromHex("00 00 00 63");
    b.insert(b.end(), tail.begin(), tail.end());
    TFixedBufferReader r = reader(b);
    TLeaderboardRow m;
    ASSERT_TRUE(UnpackLeaderboardRow(r, m));
    EXPECT_EQ(m.UserId, 7u);
    EXPECT_EQ(m.Name[31], 31);
    EXPECT_EQ(m.Value, 99u);
  }
  {
    TBytes b;
    for (std::uint8_t i = 1; i <= 13; ++i) {
      b.insert(b.end(), {0, 0, 0, i});
    }
    TFixedBufferReader r = reader(b);
    TGeneralInfo m;
    ASSERT_TRUE(UnpackGeneralInfo(r, m));
    for (std::uint32_t i = 0; i < kGeneralInfoValueCount; ++i) {
      EXPECT_EQ(m.Values[i], i + 1);
    }
  }
  {
    const TBytes b = FromHex("0A 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 01 02 03 04 "
                             "00 00 00 00");
    TFixedBufferReader r = reader(b);
    TAuthenticationChallenge m;
    ASSERT_TRUE(UnpackAuthenticationChallenge(r, m));
    EXPECT_EQ(m.Cost, 10);
    EXPECT_EQ(m.Salt[0], 0x10);
    EXPECT_EQ(m.Salt[15], 0x1F);
    EXPECT_EQ(m.Nonce[3], 4);
    EXPECT_EQ(m.HashMode, 0u);
  }
  {
    const TBytes b = FromHex(
        "00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02 00 00 00 03 61 62 63 00 00 00 00 00 00 00 "
        "04 00 00 00 00 00 00 00 05 00 00 00 01 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E "
        "6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 6E 00 00 00 01 76");
    TFixedBufferReader r = reader(b);
    TStatisticsResult m;
    m.Blocks.push_back(TNamedBlock{});
    ASSERT_TRUE(UnpackStatisticsResult(r, m));
    EXPECT_EQ(m.Value2, 2u);
    EXPECT_EQ(m.Text, "abc");
    EXPECT_EQ(m.Value4, 5u);
    ASSERT_EQ(m.Blocks.size(), 1u) << "the list is emptied first";
    EXPECT_EQ(m.Blocks[0].Name[31], 'n');
    EXPECT_EQ(m.Blocks[0].Value, "v");
  }
  {
    const TBytes b = FromHex("07");
    TFixedBufferReader r = reader(b);
    bool written = false;
    ASSERT_TRUE(UnpackStatisticsWriteResult(r, written));
    EXPECT_TRUE(written);
  }
}

// The bytes of each sent record, written independently of the packer.
TEST(MessageRecordsTest, SentRecordsGiveTheirWireBytes) {
  auto bytesOf = [](auto pack) {
    std::uint8_t buffer[256];
    TFixedBufferWriter writer(buffer, sizeof buffer);
    EXPECT_EQ(pack(writer), 0);
    return ToHex(buffer, writer.GetPosition());
  };
  EXPECT_EQ(bytesOf([](IBufferWriter &w) {
              ZmxSystemMessage m{1, 2, 0x0304, 0x05060708, 9, 0xFFFFFFFF};
              return PackSystemMessage(w, m);
            }),
            "01 02 03 04 05 06 07 08 00 00 00 09 FF FF FF FF");
  EXPECT_EQ(bytesOf([](IBufferWriter &w) {
              TLobbyInfo m{1, 2, 3, "lobby"};
              return PackLobbyInfo(w, m);
            }),
            "00 00 00 01 00 00 00 02 03 00 05 6C 6F 62 62 79");
  EXPECT_EQ(bytesOf([](IBufferWriter &w) {
              TSearchElement m{0x65, 1, 2, 3, "eu"};
              return PackSearchElement(w, m);
            }),
            "00 00 00 65 01 02 03 00 02 65 75");
  EXPECT_EQ(bytesOf([](IBufferWriter &w) { return PackName(w, "Name"); }), "00 04 4E 61 6D 65");
  EXPECT_EQ(bytesOf([](IBufferWriter &w) {
              TInvitation m{5, 0xAABBCCDDEEFF0011};
              return PackInvitation(w, m);
            }),
            "00 00 00 05 AA BB CC DD EE FF 00 11");
  EXPECT_EQ(bytesOf([](IBufferWriter &w) {
              TConnectionInfoRequest m;
              std::memcpy(m.LoginName, "player", 6);
              std::memcpy(m.ClientVersion, "1.0.42", 6);
              const std::uint8_t tag[4] = {0xDE, 0xAD, 0xBE, 0xEF};
              std::memcpy(m.Tag, tag, 4);
              m.Value = 7;
              return PackConnectionInfoRequest(w, m);
            }),
            "70 6C 61 79 65 72 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 31 2E 30 2E 34 32 00 00 00 DE AD BE EF 00 00 00 07");
  EXPECT_EQ(bytesOf([](IBufferWriter &w) {
              TStringPairList list;
              list.push_back({"a", "bc"});
              list.push_back({"", "def"});
              return PackStringPairList(w, list);
            }),
            "00 00 00 02 00 00 00 01 61 00 00 00 02 62 63 00 00 00 00 00 00 00 03 64 65 66");
  EXPECT_EQ(bytesOf([](IBufferWriter &w) {
              TIdListWithTotals m;
              m.Ids.push_back(1);
              m.Ids.push_back(0x0102030405060708);
              m.Total = -2;
              for (std::uint32_t i = 0; i < 5; ++i) {
                m.Values[i] = i + 1;
              }
              return PackIdListWithTotals(w, m);
            }),
            "00 00 00 02 00 00 00 00 00 00 00 01 01 02 03 04 05 06 07 08 FF FF FF FF FF FF FF FE "
            "00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05");
  std::uint8_t answer[kChallengeAnswerSize];
  std::uint8_t longAnswer[kLongChallengeAnswerSize];
  std::memset(answer, 0xA5, sizeof answer);
  std::memset(longAnswer, 0x5A, sizeof longAnswer);
  EXPECT_EQ(bytesOf([&](IBufferWriter &w) { return PackChallengeAnswer(w, answer); }),
            ToHex(answer, sizeof answer));
  EXPECT_EQ(bytesOf([&](IBufferWriter &w) { return PackLongChallengeAnswer(w, longAnswer); }),
            ToHex(longAnswer, sizeof longAnswer));
  EXPECT_EQ(bytesOf([](IBufferWriter &w) {
              return PackByte(w, 1) | PackUInt16(w, 2) | PackUInt32(w, 3) | PackUInt64(w, 4);
            }),
            "01 00 02 00 00 00 03 00 00 00 00 00 00 00 04");
}

// Records sent in both directions come back equal.
TEST(MessageRecordsTest, RecordsRoundTrip) {
  std::uint8_t buffer[128];
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    const ZmxSystemMessage sent{9, 8, 7, 6, 5, 4};
    ASSERT_EQ(PackSystemMessage(writer, sent), 0);
    TFixedBufferReader reader(buffer, writer.GetPosition());
    ZmxSystemMessage got;
    ASSERT_TRUE(UnpackSystemMessage(reader, got));
    EXPECT_EQ(std::memcmp(&sent, &got, sizeof sent), 0);
  }
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    TLobbyInfo sent{1, 2, 3, {}};
    std::memset(sent.Text, 'q', 63);
    ASSERT_EQ(PackLobbyInfo(writer, sent), 0);
    TFixedBufferReader reader(buffer, writer.GetPosition());
    TLobbyInfo got;
    ASSERT_TRUE(UnpackLobbyInfo(reader, got));
    EXPECT_STREQ(got.Text, sent.Text);
  }
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    ASSERT_EQ(PackInvitation(writer, TInvitation{3, 0xFFFFFFFFFFFFFFFF}), 0);
    TFixedBufferReader reader(buffer, writer.GetPosition());
    TInvitation got;
    ASSERT_TRUE(UnpackInvitation(reader, got));
    EXPECT_EQ(got.UserId, 0xFFFFFFFFFFFFFFFFu);
  }
  {
    TFixedBufferWriter writer(buffer, sizeof buffer);
    ASSERT_EQ(PackByte(writer, 200) | PackUInt16(writer, 60000) | PackUInt32(writer, 4000000000u) |
                  PackUInt64(writer, 1ull << 63),
              0);
    TFixedBufferReader reader(buffer, writer.GetPosition());
    std::uint8_t b = 0;
    std::uint16_t h = 0;
    std::uint32_t i = 0;
    std::uint64_t q = 0;
    ASSERT_TRUE(UnpackByte(reader, b) && UnpackUInt16(reader, h) && UnpackUInt32(reader, i) &&
                UnpackUInt64(reader, q));
    EXPECT_EQ(b, 200);
    EXPECT_EQ(h, 60000);
    EXPECT_EQ(i, 4000000000u);
    EXPECT_EQ(q, 1ull << 63);
  }
}

} // namespace
