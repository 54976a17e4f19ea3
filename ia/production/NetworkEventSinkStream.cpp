#include "ia/production/NetworkEventSinkStream.h"

#include "core/files/MemoryStream.h"
#include "core/runtime/LittleEndian.h"
#include "network/NetworkPacketWriter.h"

#include <vector>

namespace Qelvane::IA {
namespace {

// Bytes of an entry before its commands: player id and command count.
constexpr std::uint32_t kSinkEntryHeader = 8;

// One entry being built: its commands' bytes and count.
struct TSinkEntry {
  std::int32_t Player = 0;
  std::int32_t Count = 0;
  std::vector<std::uint8_t> Bytes;
};

void SinkWrite32(std::vector<std::uint8_t> &out, std::uint32_t value) {
  std::uint8_t bytes[4];
  StoreLittleEndian32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

} // namespace

TNetworkEventSinkStream::TNetworkEventSinkStream() : Stream(new TMemoryStream()) {}

TNetworkEventSinkStream::~TNetworkEventSinkStream() = default;

void TNetworkEventSinkStream::RecordTurn(std::int32_t turn, std::uint32_t leftPlayers,
                                         std::span<const TNetworkCommandRecord> entries) {
  if (Stream == nullptr || (leftPlayers == 0 && entries.empty())) {
    return;
  }
  std::vector<TSinkEntry> built;
  Network::TNetworkPacketWriter command;
  for (const TNetworkCommandRecord &entry : entries) {
    built.push_back(TSinkEntry{entry.Player, 0, {}});
    for (const std::unique_ptr<TNetworkAction> &action : entry.Commands) {
      command.Clear();
      action->Write(command);
      if (command.GetSize() > kLargestEntry - kSinkEntryHeader) {
        ++DroppedCommands;
        continue;
      }
      if (built.back().Bytes.size() + command.GetSize() > kLargestEntry - kSinkEntryHeader) {
        built.push_back(TSinkEntry{entry.Player, 0, {}});
      }
      built.back().Bytes.insert(built.back().Bytes.end(), command.GetData(),
                                command.GetData() + command.GetSize());
      ++built.back().Count;
    }
  }
  std::vector<std::uint8_t> record;
  SinkWrite32(record, static_cast<std::uint32_t>(turn));
  SinkWrite32(record, leftPlayers);
  SinkWrite32(record, static_cast<std::uint32_t>(built.size()));
  for (const TSinkEntry &entry : built) {
    const std::uint32_t length = kSinkEntryHeader + static_cast<std::uint32_t>(entry.Bytes.size());
    const std::uint8_t lengthBytes[2] = {std::uint8_t(length), std::uint8_t(length >> 8)};
    record.insert(record.end(), lengthBytes, lengthBytes + 2);
    SinkWrite32(record, static_cast<std::uint32_t>(entry.Player));
    SinkWrite32(record, static_cast<std::uint32_t>(entry.Count));
    record.insert(record.end(), entry.Bytes.begin(), entry.Bytes.end());
  }
  Stream->SetPosition(Stream->GetSize());
  Stream->Write(record.data(), static_cast<std::uint32_t>(record.size()));
}

const std::uint8_t *TNetworkEventSinkStream::GetData() const {
  return static_cast<const std::uint8_t *>(Stream->GetData());
}

std::uint32_t TNetworkEventSinkStream::GetSize() const {
  return Stream->GetSize();
}

} // namespace Qelvane::IA
