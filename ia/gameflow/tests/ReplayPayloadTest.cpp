// The replay payload: its parts round-trip through the save chunks, the trace is optional, the
// starting-army byte follows the set-up from format 2 on (format 1 replays still read),
// playback names the first tick whose digest differs, and cut or mutated payloads are refused
// without reading outside their bytes.
#include "ia/gameflow/ReplayPayload.h"

#include "core/files/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Qelvane::IA {
namespace {

MD5Digest PayloadDigest(std::uint8_t value) {
  MD5Digest digest;
  digest.Bytes[3] = value;
  return digest;
}

TReplayPayload PayloadSample(bool trace) {
  TReplayPayload payload;
  payload.MapGuid = PayloadDigest(9);
  payload.GameType = 3;
  payload.Seed = 0x123456789ull;
  payload.Delay = 4;
  payload.Ticks = 3000;
  payload.SetUp = TGameFlowSetUp::MakeStandard();
  payload.SetUp.Sides[1].AllianceNum = 5;
  payload.Stream = {1, 2, 3, 4, 5};
  payload.StartingArmies = true;
  if (trace) {
    payload.TraceInterval = 2;
    payload.Trace = {{2, PayloadDigest(1)}, {4, PayloadDigest(2)}};
  }
  return payload;
}

std::vector<std::uint8_t> PayloadBytes(const TReplayPayload &payload) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  WriteReplayPayload(*stream, payload);
  const auto *data = static_cast<const std::uint8_t *>(stream->GetData());
  return {data, data + stream->GetSize()};
}

bool PayloadRead(const std::vector<std::uint8_t> &bytes, TReplayPayload &payload,
                 std::string &error) {
  refptr<TMemoryStream> stream(new TMemoryStream(static_cast<std::uint32_t>(bytes.size())));
  if (!bytes.empty()) {
    std::memcpy(stream->GetData(), bytes.data(), bytes.size());
  }
  return ReadReplayPayload(*stream, payload, error);
}

TEST(ReplayPayload, RoundTripsWithAndWithoutItsTrace) {
  for (bool trace : {true, false}) {
    const TReplayPayload written = PayloadSample(trace);
    TReplayPayload read;
    std::string error;
    const std::vector<std::uint8_t> bytes = PayloadBytes(written);
    ASSERT_TRUE(PayloadRead(bytes, read, error)) << error;
    EXPECT_EQ(read.MapGuid, written.MapGuid);
    EXPECT_EQ(read.Seed, written.Seed);
    EXPECT_EQ(read.Delay, 4);
    EXPECT_EQ(read.Ticks, 3000);
    ASSERT_EQ(read.SetUp.Sides.size(), written.SetUp.Sides.size());
    EXPECT_EQ(read.SetUp.Sides[1].AllianceNum, 5);
    EXPECT_EQ(read.SetUp.LocalSide, written.SetUp.LocalSide);
    EXPECT_EQ(read.Stream, written.Stream);
    EXPECT_EQ(read.TraceInterval, trace ? 2 : 0);
    EXPECT_EQ(read.Trace.size(), trace ? 2u : 0u);
    EXPECT_TRUE(read.StartingArmies);
    // Version 3, then the header chunk: version 3, payload length 40, format 2.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16),
              (std::vector<std::uint8_t>{3, 0, 0, 0, 3, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0}));
  }
}

// The set-up chunk's bytes of a payload: after the 4-byte save version and the header chunk
// (8-byte chunk header, 40 bytes), its own 8-byte header (version, length), then the payload.
std::vector<std::uint8_t> PayloadSetUpChunk(const std::vector<std::uint8_t> &bytes) {
  constexpr std::size_t kSetUpChunkAt = 4 + 8 + 40;
  std::uint32_t length = 0;
  std::memcpy(&length, bytes.data() + kSetUpChunkAt + 4, sizeof(length));
  const auto begin = bytes.begin() + kSetUpChunkAt + 8;
  return {begin, begin + length};
}

TEST(ReplayPayload, StartingArmiesFollowTheSetUpFromFormatTwoOn) {
  const TReplayPayload armies = PayloadSample(false);
  TReplayPayload none = PayloadSample(false);
  none.StartingArmies = false;
  // A format 1 payload drops the flag even when it is set.
  TReplayPayload older = PayloadSample(false);
  older.Format = TReplayPayload::kFormatWithoutArmies;
  const std::vector<std::uint8_t> withArmies = PayloadSetUpChunk(PayloadBytes(armies));
  const std::vector<std::uint8_t> withoutArmies = PayloadSetUpChunk(PayloadBytes(none));
  const std::vector<std::uint8_t> formatOne = PayloadSetUpChunk(PayloadBytes(older));
  // One byte after the set-up's own bytes, which stay those of format 1.
  ASSERT_EQ(withArmies.size(), formatOne.size() + 1);
  EXPECT_TRUE(std::equal(formatOne.begin(), formatOne.end(), withArmies.begin()));
  EXPECT_EQ(withArmies.back(), 1);
  EXPECT_EQ(withoutArmies.back(), 0);

  // A replay of format 1 still plays, as a battle begun without armies.
  TReplayPayload read;
  std::string error;
  ASSERT_TRUE(PayloadRead(PayloadBytes(older), read, error)) << error;
  EXPECT_EQ(read.Format, TReplayPayload::kFormatWithoutArmies);
  EXPECT_FALSE(read.StartingArmies);
  EXPECT_EQ(read.SetUp.Sides.size(), older.SetUp.Sides.size());
  EXPECT_EQ(read.Stream, older.Stream);

  // A starting-army byte other than 0 or 1, and formats this program never wrote, are refused.
  std::vector<std::uint8_t> bytes = PayloadBytes(armies);
  const std::size_t flagAt = 4 + 8 + 40 + 8 + withArmies.size() - 1;
  ASSERT_EQ(bytes[flagAt], 1);
  bytes[flagAt] = 2;
  EXPECT_FALSE(PayloadRead(bytes, read, error));
  for (std::uint32_t format : {0u, 3u}) {
    TReplayPayload unknown = PayloadSample(false);
    unknown.Format = format;
    EXPECT_FALSE(PayloadRead(PayloadBytes(unknown), read, error)) << format;
  }
}

TEST(ReplayPayload, NamesTheFirstDivergingTick) {
  const std::vector<TReplayTracePoint> recorded = {
      {1, PayloadDigest(1)}, {2, PayloadDigest(2)}, {3, PayloadDigest(3)}};
  EXPECT_EQ(FirstDivergingTick(recorded, recorded), -1);
  EXPECT_EQ(FirstDivergingTick(
                recorded, {{1, PayloadDigest(1)}, {2, PayloadDigest(7)}, {3, PayloadDigest(8)}}),
            2);
  EXPECT_EQ(FirstDivergingTick(recorded, {{9, PayloadDigest(9)}}), -1);
}

TEST(ReplayPayload, RobustnessMutatedPayloads) {
  const std::vector<std::uint8_t> bytes = PayloadBytes(PayloadSample(true));
  TReplayPayload read;
  std::string error;
  // A cut right before the trace leaves a whole payload without its optional trace.
  const std::size_t withoutTrace = PayloadBytes(PayloadSample(false)).size();
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    EXPECT_EQ(PayloadRead({bytes.begin(), bytes.begin() + size}, read, error), size == withoutTrace)
        << size;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<std::uint8_t> mutated = bytes;
      mutated[i] ^= static_cast<std::uint8_t>(1u << bit);
      PayloadRead(mutated, read, error);
    }
    std::vector<std::uint8_t> huge = bytes;
    std::memset(huge.data() + i, 0x7F, std::min<std::size_t>(4, bytes.size() - i));
    PayloadRead(huge, read, error);
  }
}

} // namespace
} // namespace Qelvane::IA

namespace Qelvane::IA {
namespace {

// Each header field and trace tick outside its range is refused, and the message names it.
TEST(ReplayPayload, FieldsOutOfRangeAreRefusedByName) {
  struct Case {
    const char *Field;
    void (*Damage)(TReplayPayload &);
  };
  const Case cases[] = {
      {"command delay", [](TReplayPayload &p) { p.Delay = std::numeric_limits<std::int32_t>::min(); }},
      {"command delay", [](TReplayPayload &p) { p.Delay = -1; }},
      {"command delay", [](TReplayPayload &p) { p.Delay = 1001; }},
      {"command delay", [](TReplayPayload &p) { p.Delay = std::numeric_limits<std::int32_t>::max(); }},
      {"tick count", [](TReplayPayload &p) { p.Ticks = -1; }},
      {"game type", [](TReplayPayload &p) { p.GameType = 0; }},
      {"game type", [](TReplayPayload &p) { p.GameType = 2; }},
      {"trace tick", [](TReplayPayload &p) { p.Trace[0].Tick = -2; }},
      {"trace tick", [](TReplayPayload &p) { p.Trace[1].Tick = p.Trace[0].Tick; }},
  };
  for (const Case &test : cases) {
    TReplayPayload payload = PayloadSample(true);
    test.Damage(payload);
    TReplayPayload read;
    std::string error;
    EXPECT_FALSE(PayloadRead(PayloadBytes(payload), read, error)) << test.Field;
    EXPECT_NE(error.find(test.Field), std::string::npos) << error;
  }
  // The ends of the ranges still read.
  for (std::int32_t delay : {0, 1000}) {
    TReplayPayload payload = PayloadSample(true);
    payload.Delay = delay;
    payload.Ticks = 0;
    TReplayPayload read;
    std::string error;
    EXPECT_TRUE(PayloadRead(PayloadBytes(payload), read, error)) << error;
    EXPECT_EQ(read.Delay, delay);
  }
}

} // namespace
} // namespace Qelvane::IA
