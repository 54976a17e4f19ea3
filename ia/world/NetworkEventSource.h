// The command manager's sources of the other players' turn data: the network session, whose game
// events become turn packets, departures and name changes, and a recorded replay stream, whose
// turn records come back as commands and departures. The manager polls its source once per frame
// with its turn number and delay; a source delivers everything due up to turn + delay.
#pragma once

#include "core/memory/RefPtr.h"
#include "ia/world/NetworkEventListener.h"

#include <cstdint>

namespace Qelvane {
class TMemoryStream;
namespace Network {
class INetworkPacketReader;
}
} // namespace Qelvane

namespace Qelvane::IA {

class TNetworkEventSource {
public:
  virtual ~TNetworkEventSource() = default;
  // Delivers to the listener the events due up to turn + delay.
  virtual void ReadEvents(std::int32_t turn, TNetworkEventListener &listener,
                          std::int32_t delay) = 0;
};

// The fields of a turn packet after the sender's id, read in wire order.
struct TTurnPacket {
  std::int32_t Player = 0;
  std::int32_t Turn = 0;
  MD5Digest Digest;
  std::uint32_t DeterministicMean = 0;
  std::uint32_t RealtimeMean = 0;
  TNetworkActionList Commands;
};

// Reads a whole turn packet; false, with nothing kept, when a field or a command is missing, a
// command does not read or the count exceeds what the bytes could carry.
bool ReadTurnPacket(Network::INetworkPacketReader &reader, TTurnPacket &packet);

// Reads a little-endian int32; false, reading nothing, when fewer than 4 bytes are left.
bool ReadNetworkInt32(Network::INetworkPacketReader &reader, std::int32_t &value);

// Reads count commands into the list; false when one does not read (the list is then emptied)
// or when the count is negative or exceeds the bytes left (each command takes one byte at least).
bool ReadNetworkActions(Network::INetworkPacketReader &reader, std::int32_t count,
                        TNetworkActionList &commands);

class TNetworkEventSourceFromNetwork final : public TNetworkEventSource {
public:
  // With synthesiseLeave, a game without network engine loses its session once: the listener
  // hears OnConnectionLost at the first poll.
  explicit TNetworkEventSourceFromNetwork(bool synthesiseLeave)
      : SynthesiseLeave(synthesiseLeave) {}

  // Takes the engine's events under the network lock and delivers them in order; a turn packet
  // that does not read whole is dropped whole.
  void ReadEvents(std::int32_t turn, TNetworkEventListener &listener, std::int32_t delay) override;

private:
  bool SynthesiseLeave;
  bool LeaveSignalled = false;
};

class TNetworkEventSourceFromStream final : public TNetworkEventSource {
public:
  // Copies the bytes of a recorded stream.
  TNetworkEventSourceFromStream(const std::uint8_t *bytes, std::uint32_t size);
  ~TNetworkEventSourceFromStream() override;

  // Delivers the recorded turns up to turn + delay; a record for a later turn stays for a later
  // poll. The end of the bytes or a malformed entry releases the stream: the source is inert.
  void ReadEvents(std::int32_t turn, TNetworkEventListener &listener, std::int32_t delay) override;
  // False once the stream was used up or found malformed.
  bool HasStream() const { return Stream != nullptr; }

private:
  refptr<TMemoryStream> Stream;
};

} // namespace Qelvane::IA
