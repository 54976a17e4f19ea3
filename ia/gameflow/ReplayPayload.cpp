#include "ia/gameflow/ReplayPayload.h"

#include "core/files/MemoryStream.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/GameType.h"
#include "ia/world/NetworkActionManager.h"

#include <map>
#include <string>

namespace Qelvane::IA {
namespace {

// Saved bytes of one trace point.
constexpr std::uint32_t kReplayTraceBytes = 20;

// A count read from a chunk, refused when negative or larger than its bytes can hold.
bool ReplayCount(TChunkSaveReader &chunk, std::uint32_t elementBytes, std::int32_t &count) {
  count = chunk.ReadValue<std::int32_t>();
  return !chunk.HasFailed() && count >= 0 &&
         static_cast<std::uint32_t>(count) <= chunk.GetBytesLeft() / elementBytes;
}

// The header's fields against their ranges: a damaged field is named in error.
bool ReplayHeaderInRange(const TReplayPayload &payload, std::string &error) {
  if (payload.GameType != kGameTypeSettlement && payload.GameType != kGameTypeKordane) {
    error = "the replay's game type " + std::to_string(payload.GameType) + " is not known";
    return false;
  }
  if (!TNetworkActionManager::IsValidDelay(payload.Delay)) {
    error = "the replay's command delay " + std::to_string(payload.Delay) +
            " is out of range (0 to " + std::to_string(TNetworkActionManager::kLargestDelay) +
            " turns)";
    return false;
  }
  if (payload.Ticks < 0) {
    error = "the replay's tick count " + std::to_string(payload.Ticks) + " is negative";
    return false;
  }
  return true;
}

} // namespace

void WriteReplayPayload(TStream &stream, const TReplayPayload &payload) {
  TPhysicalSaveWriter writer(stream, kCurrentSaveVersion, nullptr);
  {
    TChunkSaveWriter header(writer);
    header.WriteValue<std::uint32_t>(payload.Format);
    header.Write(payload.MapGuid.Bytes, sizeof(payload.MapGuid.Bytes));
    header.WriteValue<std::uint32_t>(payload.GameType);
    header.WriteValue<std::uint64_t>(payload.Seed);
    header.WriteValue<std::int32_t>(payload.Delay);
    header.WriteValue<std::int32_t>(payload.Ticks);
  }
  {
    TChunkSaveWriter setUp(writer);
    payload.SetUp.Write(setUp);
    if (payload.Format != TReplayPayload::kFormatWithoutArmies) {
      setUp.WriteValue<std::uint8_t>(payload.StartingArmies ? 1 : 0);
    }
  }
  {
    TChunkSaveWriter commands(writer);
    commands.WriteValue<std::int32_t>(static_cast<std::int32_t>(payload.Stream.size()));
    commands.Write(payload.Stream.data(), static_cast<std::uint32_t>(payload.Stream.size()));
  }
  if (payload.TraceInterval > 0) {
    TChunkSaveWriter trace(writer);
    trace.WriteValue<std::int32_t>(payload.TraceInterval);
    trace.WriteValue<std::int32_t>(static_cast<std::int32_t>(payload.Trace.size()));
    for (const TReplayTracePoint &point : payload.Trace) {
      trace.WriteValue<std::int32_t>(point.Tick);
      trace.Write(point.Digest.Bytes, sizeof(point.Digest.Bytes));
    }
  }
}

bool ReadReplayPayload(TStream &stream, TReplayPayload &payload, std::string &error) {
  payload = TReplayPayload();
  TPhysicalSaveReader reader(stream, nullptr);
  {
    TChunkSaveReader header(reader);
    payload.Format = header.ReadValue<std::uint32_t>();
    header.Read(payload.MapGuid.Bytes, sizeof(payload.MapGuid.Bytes));
    payload.GameType = header.ReadValue<std::uint32_t>();
    payload.Seed = header.ReadValue<std::uint64_t>();
    payload.Delay = header.ReadValue<std::int32_t>();
    payload.Ticks = header.ReadValue<std::int32_t>();
    if (header.HasFailed() || !header.IsPresent()) {
      error = "the replay's header is cut short";
      return false;
    }
    if (payload.Format != TReplayPayload::kFormat &&
        payload.Format != TReplayPayload::kFormatWithoutArmies) {
      error = "the replay's format " + std::to_string(payload.Format) + " is not known";
      return false;
    }
    if (!ReplayHeaderInRange(payload, error)) {
      return false;
    }
  }
  {
    // The set-up reads from a stream of its own: the chunk's bytes.
    TChunkSaveReader setUp(reader);
    refptr<TMemoryStream> bytes(new TMemoryStream(setUp.GetBytesLeft()));
    setUp.Read(bytes->GetData(), bytes->GetSize());
    TStreamSaveReader setUpReader(*bytes);
    bool good = !setUp.HasFailed() && setUp.IsPresent() && payload.SetUp.Read(setUpReader);
    if (good && payload.Format != TReplayPayload::kFormatWithoutArmies) {
      const std::uint8_t armies = setUpReader.ReadValue<std::uint8_t>();
      good = !setUpReader.HasFailed() && armies <= 1;
      payload.StartingArmies = armies == 1;
    }
    if (!good) {
      error = "the replay's set-up is malformed";
      return false;
    }
  }
  {
    TChunkSaveReader commands(reader);
    std::int32_t size = 0;
    if (!ReplayCount(commands, 1, size)) {
      error = "the replay's command stream is malformed";
      return false;
    }
    payload.Stream.resize(static_cast<std::uint32_t>(size));
    commands.Read(payload.Stream.data(), static_cast<std::uint32_t>(size));
  }
  if (reader.GetBytesLeft() != 0) {
    TChunkSaveReader trace(reader);
    std::int32_t count = 0;
    payload.TraceInterval = trace.ReadValue<std::int32_t>();
    if (payload.TraceInterval <= 0 || !ReplayCount(trace, kReplayTraceBytes, count)) {
      error = "the replay's digest trace is malformed";
      return false;
    }
    // Playback writes a point per tick it runs, in order: ticks rise and are never negative.
    for (std::int32_t i = 0; i < count; ++i) {
      TReplayTracePoint point;
      point.Tick = trace.ReadValue<std::int32_t>();
      trace.Read(point.Digest.Bytes, sizeof(point.Digest.Bytes));
      if (point.Tick < 0 || (!payload.Trace.empty() && point.Tick <= payload.Trace.back().Tick)) {
        error = "the replay's digest trace tick " + std::to_string(point.Tick) + " is out of order";
        return false;
      }
      payload.Trace.push_back(point);
    }
  }
  if (reader.HasFailed()) {
    error = "the replay is cut short";
    return false;
  }
  return true;
}

std::int32_t FirstDivergingTick(const std::vector<TReplayTracePoint> &recorded,
                                const std::vector<TReplayTracePoint> &played) {
  std::map<std::int32_t, const MD5Digest *> byTick;
  for (const TReplayTracePoint &point : recorded) {
    byTick[point.Tick] = &point.Digest;
  }
  for (const TReplayTracePoint &point : played) {
    const auto found = byTick.find(point.Tick);
    if (found != byTick.end() && *found->second != point.Digest) {
      return point.Tick;
    }
  }
  return -1;
}

} // namespace Qelvane::IA
