// The replay recorder: the command manager's event sink that writes every executed turn that
// carries commands or departures as a turn record of the recorded command stream, the content of
// a replay. A record is the turn, the mask of the players who left, the entry count, then per
// entry a uint16 length and the entry (player id, command count, commands). An entry longer than
// its 16-bit length can say is cut at command boundaries into several entries of the same player,
// which readers append in order.
#pragma once

#include "core/memory/RefPtr.h"
#include "ia/world/NetworkEventSink.h"

#include <cstdint>

namespace Qelvane {
class TMemoryStream;
}

namespace Qelvane::IA {

class TNetworkEventSinkStream final : public TNetworkEventSink {
public:
  // Most bytes an entry's length can count.
  static constexpr std::uint32_t kLargestEntry = 0xFFFF;

  // An empty stream.
  TNetworkEventSinkStream();
  ~TNetworkEventSinkStream() override;

  // Appends the turn's record; nothing when no player left and no entry is given. A command too
  // long for an entry of its own cannot be recorded and is left out (counted).
  void RecordTurn(std::int32_t turn, std::uint32_t leftPlayers,
                  std::span<const TNetworkCommandRecord> entries) override;
  // Every byte recorded so far.
  const std::uint8_t *GetData() const;
  std::uint32_t GetSize() const;
  // Commands left out for their length.
  std::uint32_t GetDroppedCommandCount() const { return DroppedCommands; }

private:
  refptr<TMemoryStream> Stream;
  std::uint32_t DroppedCommands = 0;
};

} // namespace Qelvane::IA
