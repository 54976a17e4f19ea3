// The wire layer's hot paths against what a user would write instead:
//   pack and unpack of a 16-field record (format string) vs a hand-written memcpy + htobe packer;
//   building a packet of small fields with the packet writer vs a std::vector<uint8_t> writer;
//   framing a packet with the packet helper into a memory stream vs appending length and body to a
//   std::vector;
//   the bcrypt hash at cost 8 vs the system's crypt_r.
#include "network/NetworkPacketWriter.h"
#include "network/transport/FixedBuffer.h"
#include "network/transport/LoginCredentials.h"
#include "network/transport/PacketHelper.h"
#include "network/transport/Packing.h"

#include <benchmark/benchmark.h>
#include <crypt.h>
#include <endian.h>

#include <cstring>
#include <vector>

namespace {

using namespace Qelvane;
using namespace Qelvane::Network;

// A record of sixteen fields of every integer width, as service messages mix them.
struct TBenchRecord {
  std::uint8_t A = 1, B = 2;
  std::uint16_t C = 3;
  std::uint32_t D = 4, E = 5, F = 6;
  std::uint64_t G = 7, H = 8;
  std::uint32_t I = 9, J = 10;
  std::uint16_t K = 11, L = 12;
  std::uint8_t M = 13;
  std::uint32_t N = 14, O = 15;
  std::uint64_t P = 16;
};
constexpr const char *kBenchFormat = "BBHLLLQQLLHHBLLQ";
constexpr std::uint32_t kBenchRecordBytes = 1 + 1 + 2 + 12 + 16 + 8 + 4 + 1 + 8 + 8;

template <class T> void Put(std::uint8_t *&at, T value) {
  std::memcpy(at, &value, sizeof value);
  at += sizeof value;
}
template <class T> T Take(const std::uint8_t *&at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

// The hand-written packer: one bounds check, then memcpy of each value in network order.
std::uint32_t HandPack(const TBenchRecord &r, std::uint8_t *buffer, std::uint32_t capacity) {
  if (capacity < kBenchRecordBytes) {
    return 0;
  }
  std::uint8_t *at = buffer;
  Put(at, r.A);
  Put(at, r.B);
  Put(at, htobe16(r.C));
  Put(at, htobe32(r.D));
  Put(at, htobe32(r.E));
  Put(at, htobe32(r.F));
  Put(at, htobe64(r.G));
  Put(at, htobe64(r.H));
  Put(at, htobe32(r.I));
  Put(at, htobe32(r.J));
  Put(at, htobe16(r.K));
  Put(at, htobe16(r.L));
  Put(at, r.M);
  Put(at, htobe32(r.N));
  Put(at, htobe32(r.O));
  Put(at, htobe64(r.P));
  return static_cast<std::uint32_t>(at - buffer);
}

bool HandUnpack(TBenchRecord &r, const std::uint8_t *buffer, std::uint32_t size) {
  if (size < kBenchRecordBytes) {
    return false;
  }
  const std::uint8_t *at = buffer;
  r.A = Take<std::uint8_t>(at);
  r.B = Take<std::uint8_t>(at);
  r.C = be16toh(Take<std::uint16_t>(at));
  r.D = be32toh(Take<std::uint32_t>(at));
  r.E = be32toh(Take<std::uint32_t>(at));
  r.F = be32toh(Take<std::uint32_t>(at));
  r.G = be64toh(Take<std::uint64_t>(at));
  r.H = be64toh(Take<std::uint64_t>(at));
  r.I = be32toh(Take<std::uint32_t>(at));
  r.J = be32toh(Take<std::uint32_t>(at));
  r.K = be16toh(Take<std::uint16_t>(at));
  r.L = be16toh(Take<std::uint16_t>(at));
  r.M = Take<std::uint8_t>(at);
  r.N = be32toh(Take<std::uint32_t>(at));
  r.O = be32toh(Take<std::uint32_t>(at));
  r.P = be64toh(Take<std::uint64_t>(at));
  return true;
}

void BM_PackRecordFormat(benchmark::State &state) {
  TBenchRecord r;
  std::uint8_t buffer[128];
  for (auto _ : state) {
    benchmark::DoNotOptimize(r);
    TFixedBufferWriter writer(buffer, sizeof buffer);
    const std::int32_t result = Pack(writer, kBenchFormat, r.A, r.B, r.C, r.D, r.E, r.F, r.G, r.H,
                                     r.I, r.J, r.K, r.L, r.M, r.N, r.O, r.P);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_PackRecordFormat);

// The same with a format the compiler cannot see: every letter is read at run time.
void BM_PackRecordRuntimeFormat(benchmark::State &state) {
  TBenchRecord r;
  std::uint8_t buffer[128];
  const char *format = kBenchFormat;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(format);
    TFixedBufferWriter writer(buffer, sizeof buffer);
    const std::int32_t result = Pack(writer, format, r.A, r.B, r.C, r.D, r.E, r.F, r.G, r.H, r.I,
                                     r.J, r.K, r.L, r.M, r.N, r.O, r.P);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_PackRecordRuntimeFormat);

void BM_PackRecordByHand(benchmark::State &state) {
  TBenchRecord r;
  std::uint8_t buffer[128];
  for (auto _ : state) {
    benchmark::DoNotOptimize(r);
    benchmark::DoNotOptimize(HandPack(r, buffer, sizeof buffer));
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_PackRecordByHand);

void BM_UnpackRecordFormat(benchmark::State &state) {
  std::uint8_t buffer[128];
  const std::uint32_t size = HandPack(TBenchRecord{}, buffer, sizeof buffer);
  TBenchRecord r;
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffer);
    TFixedBufferReader reader(buffer, size);
    const std::int32_t result = Unpack(reader, kBenchFormat, &r.A, &r.B, &r.C, &r.D, &r.E, &r.F,
                                       &r.G, &r.H, &r.I, &r.J, &r.K, &r.L, &r.M, &r.N, &r.O, &r.P);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_UnpackRecordFormat);

void BM_UnpackRecordRuntimeFormat(benchmark::State &state) {
  std::uint8_t buffer[128];
  const std::uint32_t size = HandPack(TBenchRecord{}, buffer, sizeof buffer);
  TBenchRecord r;
  const char *format = kBenchFormat;
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(format);
    TFixedBufferReader reader(buffer, size);
    const std::int32_t result = Unpack(reader, format, &r.A, &r.B, &r.C, &r.D, &r.E, &r.F, &r.G,
                                       &r.H, &r.I, &r.J, &r.K, &r.L, &r.M, &r.N, &r.O, &r.P);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_UnpackRecordRuntimeFormat);

void BM_UnpackRecordByHand(benchmark::State &state) {
  std::uint8_t buffer[128];
  const std::uint32_t size = HandPack(TBenchRecord{}, buffer, sizeof buffer);
  TBenchRecord r;
  for (auto _ : state) {
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(HandUnpack(r, buffer, size));
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_UnpackRecordByHand);

// Forty small fields, as a game message is written.
constexpr int kPacketFields = 40;

void BM_PacketWriter(benchmark::State &state) {
  const std::uint32_t value = 0x01020304;
  for (auto _ : state) {
    TNetworkPacketWriter writer;
    for (int i = 0; i < kPacketFields; ++i) {
      writer.Write(&value, sizeof value);
    }
    TNetworkPacketRef packet = writer.Finish(99);
    benchmark::DoNotOptimize(packet->GetPayload());
  }
}
BENCHMARK(BM_PacketWriter);

void BM_VectorWriter(benchmark::State &state) {
  const std::uint32_t value = 0x01020304;
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    bytes.push_back(99);
    for (int i = 0; i < kPacketFields; ++i) {
      const auto *first = reinterpret_cast<const std::uint8_t *>(&value);
      bytes.insert(bytes.end(), first, first + sizeof value);
    }
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_VectorWriter);

// A stream that keeps what is sent in a reused buffer.
class TBenchStream final : public IStreamInterface {
public:
  void Close() override {}
  bool IsInvalid() const override { return false; }
  Platform::SocketHandle GetSocket() const override { return Platform::kInvalidSocket; }
  std::int32_t CheckIfProblemDuringReceiving(std::uint32_t) override { return kReceiveNotYet; }
  std::uint32_t Receive(void *, std::uint32_t) override { return 0; }
  bool Send(const void *bytes, std::uint32_t size) override {
    const auto *first = static_cast<const std::uint8_t *>(bytes);
    Sent.insert(Sent.end(), first, first + size);
    return true;
  }
  std::vector<std::uint8_t> Sent;
};

void BM_FrameWithHelper(benchmark::State &state) {
  ZMX::TPacketHelperBaseZMX helper;
  TBenchStream stream;
  std::uint8_t body[64] = {0xE7};
  for (auto _ : state) {
    stream.Sent.clear();
    benchmark::DoNotOptimize(helper.SendPacket(stream, body, sizeof body));
    benchmark::DoNotOptimize(stream.Sent.data());
  }
}
BENCHMARK(BM_FrameWithHelper);

void BM_FrameByHand(benchmark::State &state) {
  std::vector<std::uint8_t> sent;
  std::uint8_t body[64] = {0xE7};
  for (auto _ : state) {
    sent.clear();
    const std::uint16_t length = htobe16(sizeof body);
    const auto *first = reinterpret_cast<const std::uint8_t *>(&length);
    sent.insert(sent.end(), first, first + 2);
    sent.insert(sent.end(), body, body + sizeof body);
    benchmark::DoNotOptimize(sent.data());
  }
}
BENCHMARK(BM_FrameByHand);

void BM_BcryptCost8(benchmark::State &state) {
  const std::uint8_t salt[kBcryptSaltSize] = {1, 2,  3,  4,  5,  6,  7,  8,
                                              9, 10, 11, 12, 13, 14, 15, 16};
  for (auto _ : state) {
    benchmark::DoNotOptimize(BcryptHashRaw(8, salt, "benchmark password"));
  }
}
BENCHMARK(BM_BcryptCost8)->Unit(benchmark::kMillisecond);

void BM_CryptRCost8(benchmark::State &state) {
  crypt_data data;
  std::memset(&data, 0, sizeof data);
  for (auto _ : state) {
    benchmark::DoNotOptimize(crypt_r("benchmark password", "$2a$08$CCCCCCCCCCCCCCCCCCCCC.", &data));
  }
}
BENCHMARK(BM_CryptRCost8)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
