// The replay of a battle as the game saves it: a header (format, map, game type, seed, command
// delay, ticks), the game flow's set-up of the battle (its sides with their team and alliance
// numbers and roles, and whether the sides began with their starting armies), the recorded
// command stream, and optionally a trace of the state digest
// every few ticks, which lets playback name the first tick at which it drifted from the recorded
// battle. Saved as the save streams' versioned, length-prefixed chunks, one per part, under a
// physical writer.
#pragma once

#include "core/runtime/MD5Digest.h"
#include "ia/gameflow/GameFlowSetUp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

struct TReplayTracePoint {
  std::int32_t Tick = 0;
  MD5Digest Digest;
};

struct TReplayPayload {
  // The format this program writes. Format 1 has no starting-army byte after the set-up (its
  // battles began without armies); both are read.
  static constexpr std::uint32_t kFormat = 2;
  static constexpr std::uint32_t kFormatWithoutArmies = 1;

  std::uint32_t Format = kFormat;
  MD5Digest MapGuid;
  std::uint32_t GameType = 0;
  std::uint64_t Seed = 0;
  std::int32_t Delay = 0;
  std::int32_t Ticks = 0;
  TGameFlowSetUp SetUp;
  // Each playing side began with the flow's starting army (made after the set-up, before the
  // first tick), which playback must make again.
  bool StartingArmies = false;
  std::vector<std::uint8_t> Stream;
  // Ticks between trace points; 0: no trace.
  std::int32_t TraceInterval = 0;
  std::vector<TReplayTracePoint> Trace;
};

// Writes the payload at the stream's position, in the layout of its format.
void WriteReplayPayload(TStream &stream, const TReplayPayload &payload);
// Reads a payload of either format; false with a message naming the field when a part is missing
// or cut, the format or game type is not known, the command delay lies outside what the command
// manager accepts, the tick count is negative, the starting-army byte is neither 0 nor 1, a trace
// tick is negative or not above the one before, or a count exceeds the bytes that could carry it.
bool ReadReplayPayload(TStream &stream, TReplayPayload &payload, std::string &error);

// The first trace point whose digest differs from the digest recorded for its tick; -1 when
// every common tick agrees.
std::int32_t FirstDivergingTick(const std::vector<TReplayTracePoint> &recorded,
                                const std::vector<TReplayTracePoint> &played);

} // namespace Qelvane::IA
