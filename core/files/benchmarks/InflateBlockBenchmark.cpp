// Block inflation against zlib used directly, as a loader would without the engine's service: a
// z_stream initialised, run over the block and ended for every block. The blocks are written by
// ZLibCompressStream from bytes shaped like texture levels (smooth colour ramps with some noise,
// four bytes a pixel), from a small mip level to a large level. Each measure is per block, with
// the bytes inflated per second.
#include "core/files/InflateBlock.h"
#include "core/files/MemoryStream.h"
#include "core/files/ZLibStreams.h"
#include "core/runtime/CoreStartup.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

using namespace Qelvane;

// Bytes of a square RGBA level of the side.
std::vector<std::uint8_t> LevelPixels(int side) {
  std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4);
  std::uint32_t state = 7;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      state = state * 1664525u + 1013904223u;
      std::uint8_t *pixel = &pixels[(std::size_t(y) * side + x) * 4];
      pixel[0] = std::uint8_t(x * 255 / side + (state >> 30));
      pixel[1] = std::uint8_t(y * 255 / side + ((state >> 28) & 3));
      pixel[2] = std::uint8_t((x + y) * 127 / side);
      pixel[3] = 255;
    }
  }
  return pixels;
}

refptr<TMemoryStream> BlockOf(int side, std::uint32_t &size) {
  const std::vector<std::uint8_t> pixels = LevelPixels(side);
  size = std::uint32_t(pixels.size());
  refptr<TMemoryStream> source(new TMemoryStream(size));
  std::memcpy(source->GetData(), pixels.data(), size);
  return ZLibCompressStream(*source);
}

void Engine(benchmark::State &state) {
  std::uint32_t size = 0;
  refptr<TMemoryStream> block = BlockOf(int(state.range(0)), size);
  std::vector<std::uint8_t> out(size);
  for (auto _ : state) {
    benchmark::DoNotOptimize(InflateBlock(*block, out.data(), size));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * size);
}

void ZLibDirect(benchmark::State &state) {
  std::uint32_t size = 0;
  refptr<TMemoryStream> block = BlockOf(int(state.range(0)), size);
  std::vector<std::uint8_t> out(size);
  for (auto _ : state) {
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = static_cast<Bytef *>(block->GetData()) + kZLibRecordLengthBytes;
    stream.avail_in = block->GetSize() - kZLibRecordLengthBytes;
    stream.next_out = out.data();
    stream.avail_out = size;
    inflate(&stream, Z_SYNC_FLUSH);
    benchmark::DoNotOptimize(stream.total_out);
    inflateEnd(&stream);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * size);
}

// Level sides: a 32 x 32 mip (4 KiB), 128 x 128 (64 KiB) and 1024 x 1024 (4 MiB).
BENCHMARK(Engine)->Arg(32)->Arg(128)->Arg(1024);
BENCHMARK(ZLibDirect)->Arg(32)->Arg(128)->Arg(1024);

} // namespace

int main(int argc, char **argv) {
  Qelvane::QelCoreStartup();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
