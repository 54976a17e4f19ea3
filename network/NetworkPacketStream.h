// Packet writers and readers over a byte stream: player commands are coded the same way into a
// turn packet, a save of the command manager or a replay, and these adapters let the command
// coders write to and read from any stream.
#pragma once

#include "network/NetworkPacketReader.h"
#include "network/NetworkPacketWriter.h"

namespace Qelvane {

class TStream;

class TNetworkPacketWriterIntoStream final : public Network::INetworkPacketWriter {
public:
  // The stream must outlive the writer.
  explicit TNetworkPacketWriterIntoStream(TStream &stream) : Stream(stream) {}
  // Writes the bytes at the stream's position.
  void Write(const void *source, std::uint16_t size) override;

private:
  TStream &Stream;
};

class TNetworkPacketReaderFromStream final : public Network::INetworkPacketReader {
public:
  explicit TNetworkPacketReaderFromStream(TStream &stream) : Stream(stream) {}
  // False, reading nothing, when fewer than size bytes lie between the position and the size.
  bool Read(void *destination, std::uint16_t size) override;
  // The bytes between the position and the size (0 when the position is past the size).
  std::uint32_t GetRemainingSize() const override;

private:
  TStream &Stream;
};

} // namespace Qelvane
