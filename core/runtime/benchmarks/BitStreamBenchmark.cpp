// The bit streams against what a codec writer would otherwise write by hand: the plain reader and
// writer over 32-bit words with no limit check (a 64-bit shift of the current and the next word,
// the next word read while the current one lies below the limit, the current one used twice
// there; the writer's word rule without a capacity). The streams are shaped like the codecs':
// one flag bit per token, then fields of 4 to 16 bits (literals and Rice remainders). Each
// measure is per field read or written.
#include "core/runtime/BitStreamReader.h"
#include "core/runtime/BitWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Qelvane;

// Fields per stream: a mesh buffer's worth of tokens.
constexpr std::size_t kFields = 1 << 18;

struct TField {
  std::uint32_t Value;
  unsigned Count;
};

std::vector<TField> Fields() {
  std::mt19937 random(42);
  std::vector<TField> fields;
  for (std::size_t i = 0; i < kFields; ++i) {
    // A flag bit, then a field of 4 to 16 bits.
    fields.push_back({std::uint32_t(random() & 1), 1});
    const unsigned count = 4 + random() % 13;
    fields.push_back({std::uint32_t(random()) & ((1u << count) - 1), count});
  }
  return fields;
}

std::vector<std::uint32_t> Stream(const std::vector<TField> &fields, std::uint32_t &bits) {
  std::vector<std::uint32_t> words(fields.size() * 17 / 32 + 4);
  TBitWriter writer(words.data(), std::uint32_t(words.size() * 32));
  for (const TField &field : fields) {
    writer.Write(field.Value, field.Count);
  }
  bits = writer.Position();
  return words;
}

// The hand-written reader: no limit check besides the look-ahead's.
class TPlainReader {
public:
  TPlainReader(const std::uint32_t *words, std::uint32_t bits)
      : Current(words), Limit(words + (bits + 31) / 32) {}
  std::uint32_t Read(unsigned count) {
    const std::uint64_t next = Current + 1 < Limit ? Current[1] : Current[0];
    const std::uint64_t window = (next << 32) | Current[0];
    const std::uint32_t value = std::uint32_t((window >> Bit) & ((std::uint64_t(1) << count) - 1));
    Bit += count;
    Current += Bit >> 5;
    Bit &= 31;
    return value;
  }

private:
  const std::uint32_t *Current;
  const std::uint32_t *Limit;
  unsigned Bit = 0;
};

// The hand-written writer: the same word rule, no capacity.
class TPlainWriter {
public:
  explicit TPlainWriter(std::uint32_t *words) : Words(words) {}
  void Write(std::uint32_t value, unsigned count) {
    std::uint32_t *word = Words + (Position >> 5);
    const unsigned shift = Position & 31;
    *word = (*word & ((1u << shift) - 1)) | (value << shift);
    if (shift + count > 32) {
      word[1] = value >> (32 - shift);
    }
    Position += count;
  }

private:
  std::uint32_t *Words;
  std::uint32_t Position = 0;
};

template <class TReader> void Read(benchmark::State &state) {
  const std::vector<TField> fields = Fields();
  std::uint32_t bits = 0;
  const std::vector<std::uint32_t> words = Stream(fields, bits);
  for (auto _ : state) {
    TReader reader(words.data(), bits);
    std::uint32_t sum = 0;
    for (const TField &field : fields) {
      sum += reader.Read(field.Count);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations() * fields.size()));
}

void ReadEngine(benchmark::State &state) {
  Read<TBitStreamReader>(state);
}
void ReadPlain(benchmark::State &state) {
  Read<TPlainReader>(state);
}

void WriteEngine(benchmark::State &state) {
  const std::vector<TField> fields = Fields();
  std::vector<std::uint32_t> words(fields.size() * 17 / 32 + 4);
  for (auto _ : state) {
    TBitWriter writer(words.data(), std::uint32_t(words.size() * 32));
    for (const TField &field : fields) {
      writer.Write(field.Value, field.Count);
    }
    benchmark::DoNotOptimize(words.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations() * fields.size()));
}

void WritePlain(benchmark::State &state) {
  const std::vector<TField> fields = Fields();
  std::vector<std::uint32_t> words(fields.size() * 17 / 32 + 4);
  for (auto _ : state) {
    TPlainWriter writer(words.data());
    for (const TField &field : fields) {
      writer.Write(field.Value, field.Count);
    }
    benchmark::DoNotOptimize(words.data());
  }
  state.SetItemsProcessed(std::int64_t(state.iterations() * fields.size()));
}

BENCHMARK(ReadEngine);
BENCHMARK(ReadPlain);
BENCHMARK(WriteEngine);
BENCHMARK(WritePlain);

} // namespace

BENCHMARK_MAIN();
