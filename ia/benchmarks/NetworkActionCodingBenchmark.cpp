// Writing and reading a turn's stream of player commands against the plain copy of the same bytes
// that a struct-image protocol would do (one memcpy per command of its known size):
//   write: each command's Write into a packet writer vs memcpy of each command's bytes;
//   read: TNetworkAction::Read of every command (allocation, validation, lists) vs memcpy of each
//   command's bytes into a scratch record.
#include "ia/orders/tests/NetworkActionSamples.h"
#include "network/NetworkPacketReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::IA;

// Commands in one benchmarked stream: the thirty sample commands, repeated.
constexpr int kCodingBenchRepeats = 34;

struct CodingBenchStream {
  std::vector<std::unique_ptr<TNetworkAction>> Actions;
  std::vector<std::vector<std::uint8_t>> Images;
  std::vector<std::uint8_t> Packet;

  CodingBenchStream() {
    for (int r = 0; r < kCodingBenchRepeats; ++r) {
      for (auto &action : NetworkActionSamples::MakeAll()) {
        Images.push_back(NetworkActionSamples::BytesOf(*action));
        Packet.insert(Packet.end(), Images.back().begin(), Images.back().end());
        Actions.push_back(std::move(action));
      }
    }
  }
};

const CodingBenchStream &GetCodingBenchStream() {
  static const CodingBenchStream stream;
  return stream;
}

void BM_WriteCommands(benchmark::State &state) {
  const CodingBenchStream &stream = GetCodingBenchStream();
  Network::TNetworkPacketWriter writer;
  for (auto _ : state) {
    writer.Clear();
    for (const auto &action : stream.Actions) {
      action->Write(writer);
    }
    benchmark::DoNotOptimize(writer.GetData());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * stream.Packet.size());
}
BENCHMARK(BM_WriteCommands);

void BM_WriteMemcpyBaseline(benchmark::State &state) {
  const CodingBenchStream &stream = GetCodingBenchStream();
  std::vector<std::uint8_t> out(stream.Packet.size());
  for (auto _ : state) {
    std::size_t at = 0;
    for (const auto &image : stream.Images) {
      std::memcpy(out.data() + at, image.data(), image.size());
      at += image.size();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * stream.Packet.size());
}
BENCHMARK(BM_WriteMemcpyBaseline);

void BM_ReadCommands(benchmark::State &state) {
  const CodingBenchStream &stream = GetCodingBenchStream();
  for (auto _ : state) {
    Network::TNetworkPacketReader reader(stream.Packet.data(),
                                         static_cast<std::uint32_t>(stream.Packet.size()));
    while (std::unique_ptr<TNetworkAction> action = TNetworkAction::Read(reader)) {
      benchmark::DoNotOptimize(action.get());
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * stream.Packet.size());
}
BENCHMARK(BM_ReadCommands);

void BM_ReadMemcpyBaseline(benchmark::State &state) {
  const CodingBenchStream &stream = GetCodingBenchStream();
  std::uint8_t record[256];
  for (auto _ : state) {
    std::size_t at = 0;
    for (const auto &image : stream.Images) {
      std::memcpy(record, stream.Packet.data() + at, image.size());
      at += image.size();
      benchmark::DoNotOptimize(record);
      benchmark::ClobberMemory();
    }
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * stream.Packet.size());
}
BENCHMARK(BM_ReadMemcpyBaseline);

} // namespace

BENCHMARK_MAIN();
