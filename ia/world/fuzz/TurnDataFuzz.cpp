// Fuzzes the readers of lockstep data from outside: a peer's turn packet, a replay's command
// stream and payload, and a command manager's saved state. The first byte picks the reader, the
// rest is its input; every reader must read or refuse without leaving its bytes, and a packet it
// reads whole must write back to as many bytes as it consumed.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/gameflow/ReplayPayload.h"
#include "ia/orders/NetworkActionsSide.h"
#include "ia/production/NetworkEventSinkStream.h"
#include "ia/world/NetworkActionManager.h"
#include "network/NetworkPacketReader.h"

#include <cstring>
#include <string>

namespace Qelvane::Fuzz {
namespace {

enum ETurnDataReader : std::uint8_t { kFuzzPacket, kFuzzStream, kFuzzManager, kFuzzPayload };

// Takes every delivery, owning and dropping the commands.
class TTurnDataListener final : public IA::TNetworkEventListener {
public:
  void OnPlayerTiming(std::int32_t, double, double) override {}
  void OnConnectionLost() override {}
  void OnPlayerLeft(std::int32_t) override {}
  void OnTurnDigest(std::int32_t, std::int32_t, const MD5Digest &) override {}
  void OnTurnCommands(std::int32_t, std::int32_t, IA::TNetworkActionList &commands) override {
    commands.Clear();
  }
};

IA::TNetworkActionList TurnDataCommands() {
  IA::TNetworkActionList commands;
  auto surrender = std::make_unique<IA::TNetworkActionSurrender>();
  surrender->SideId = 3;
  surrender->Flag = 1;
  commands.push_back(std::move(surrender));
  auto option = std::make_unique<IA::TNetworkActionCommitOptionPlayer>();
  option->SideId = 4;
  option->OptionValue = 77;
  commands.push_back(std::move(option));
  return commands;
}

std::string TurnDataBytes(ETurnDataReader reader, TMemoryStream &stream) {
  return std::string(1, char(reader)) +
         std::string(static_cast<const char *>(stream.GetData()), stream.GetSize());
}

refptr<TMemoryStream> TurnDataStream(const std::uint8_t *data, std::uint32_t size) {
  refptr<TMemoryStream> stream(new TMemoryStream(size));
  if (size != 0) {
    std::memcpy(stream->GetData(), data, size);
  }
  return stream;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  {
    Network::TNetworkPacketWriter writer;
    IA::TNetworkActionManager::WriteTurnPacket(writer, 1, 5, MD5Digest(), 150000.0, 20000.0,
                                               TurnDataCommands());
    seeds.Add("packet", std::string(1, char(kFuzzPacket)) +
                            std::string(writer.GetData(), writer.GetData() + writer.GetSize()));
  }
  IA::TNetworkEventSinkStream sink;
  std::vector<IA::TNetworkCommandRecord> records;
  records.push_back(IA::TNetworkCommandRecord{4, 0, TurnDataCommands()});
  records.push_back(IA::TNetworkCommandRecord{4, 2, TurnDataCommands()});
  sink.RecordTurn(4, 0x2, records);
  const std::string stream(sink.GetData(), sink.GetData() + sink.GetSize());
  seeds.Add("stream", std::string(1, char(kFuzzStream)) + stream);
  {
    IA::TNetworkActionManager manager;
    IA::TNetworkEventListenerForManager listener(manager);
    listener.OnTurnDigest(6, 0, MD5Digest());
    IA::TNetworkActionList commands = TurnDataCommands();
    listener.OnTurnCommands(7, 1, commands);
    manager.Send(std::make_unique<IA::TNetworkActionSurrender>());
    refptr<TMemoryStream> state(new TMemoryStream());
    manager.FillState(*state);
    seeds.Add("manager", TurnDataBytes(kFuzzManager, *state));
  }
  {
    IA::TReplayPayload payload;
    payload.SetUp = IA::TGameFlowSetUp::MakeStandard();
    payload.Stream.assign(stream.begin(), stream.end());
    payload.TraceInterval = 1;
    payload.Trace.push_back({1, MD5Digest()});
    refptr<TMemoryStream> bytes(new TMemoryStream());
    IA::WriteReplayPayload(*bytes, payload);
    seeds.Add("payload", TurnDataBytes(kFuzzPayload, *bytes));
  }
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size == 0 || size > 0xFFFFFFFFu) {
    return 0;
  }
  const auto input = static_cast<std::uint32_t>(size - 1);
  const std::uint8_t *bytes = data + 1;
  switch (data[0] % 4) {
  case Fuzz::kFuzzPacket: {
    Network::TNetworkPacketReader reader(bytes, input);
    IA::TTurnPacket packet;
    if (IA::ReadTurnPacket(reader, packet)) {
      QEL_FUZZ_CHECK(reader.GetPosition() <= input);
      Network::TNetworkPacketWriter writer;
      IA::TNetworkActionManager::WriteTurnPacket(writer, packet.Player, packet.Turn, packet.Digest,
                                                 packet.DeterministicMean, packet.RealtimeMean,
                                                 packet.Commands);
      QEL_FUZZ_CHECK(writer.GetSize() == reader.GetPosition());
    }
    break;
  }
  case Fuzz::kFuzzStream: {
    IA::TNetworkEventSourceFromStream source(bytes, input);
    Fuzz::TTurnDataListener listener;
    for (std::int32_t turn = 0; turn < 64 && source.HasStream(); ++turn) {
      source.ReadEvents(turn * 16, listener, 4);
    }
    break;
  }
  case Fuzz::kFuzzManager: {
    IA::TNetworkActionManager manager;
    refptr<TMemoryStream> stream = Fuzz::TurnDataStream(bytes, input);
    manager.LoadState(*stream);
    QEL_FUZZ_CHECK(stream->GetPosition() <= input);
    break;
  }
  default: {
    refptr<TMemoryStream> stream = Fuzz::TurnDataStream(bytes, input);
    IA::TReplayPayload payload;
    std::string error;
    IA::ReadReplayPayload(*stream, payload, error);
    break;
  }
  }
  return 0;
}
