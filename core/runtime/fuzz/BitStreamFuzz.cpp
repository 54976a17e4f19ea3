// Fuzzes the bit streams against a plain model that works bit by bit: the reader over any bytes,
// total and start bit (reads and skips give the model's bits, position and overrun, and never
// touch a byte past the data), and the writer over any capacity (the model's words, position and
// overflow; a refused write changes nothing; what was written reads back). The input is a small
// header, the operations (one byte each) and the data bytes, which also give the written values.
#include "core/runtime/BitStreamReader.h"
#include "core/runtime/BitWriter.h"
#include "core/testsupport/ByteWriter.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::Fuzz {
namespace {

using TestSupport::TByteWriter;

// Header: total bits (u16), start bit (u8), operation count (u8), writer capacity in bits (u16).
constexpr std::size_t kHeaderBytes = 6;
// Writer capacities are taken modulo this: a few hundred words are enough to cross every case.
constexpr std::uint32_t kCapacityRange = 4097;
// Operation byte: the kind in the top two bits, an argument in the low six.
constexpr unsigned kKindShift = 6;
constexpr unsigned kArgumentMask = 0x3F;
// Far skips: the argument times this, to jump past the end of any data.
constexpr std::uint32_t kFarSkipStep = 37;

struct TInput {
  std::uint32_t TotalBits = 0;
  std::uint32_t StartBit = 0;
  std::uint32_t Capacity = 0;
  std::vector<std::uint8_t> Operations;
  std::vector<std::uint8_t> Data;
};

TInput Parse(const std::uint8_t *data, std::size_t size) {
  TInput input;
  std::uint8_t header[kHeaderBytes] = {};
  std::memcpy(header, data, std::min(size, kHeaderBytes));
  const std::size_t rest = size > kHeaderBytes ? size - kHeaderBytes : 0;
  const std::size_t operations = std::min<std::size_t>(header[3], rest);
  input.Operations.assign(data + kHeaderBytes, data + kHeaderBytes + operations);
  input.Data.assign(data + kHeaderBytes + operations, data + kHeaderBytes + rest);
  const std::uint32_t available = std::uint32_t(input.Data.size() * 8);
  input.TotalBits = std::min<std::uint32_t>(LoadLittleEndian16(header), available);
  input.StartBit = header[2];
  input.Capacity = LoadLittleEndian16(header + 4) % kCapacityRange;
  return input;
}

// The reader's promise, bit by bit: bits past the total read as zero, set the sticky overrun and
// leave the position at the end.
struct TModelReader {
  const std::vector<std::uint8_t> &Data;
  std::uint32_t Total;
  std::uint64_t Position;
  bool Overrun;

  std::uint32_t Read(std::uint64_t count) {
    std::uint32_t value = 0;
    for (std::uint64_t i = 0; i < count && i < 32; ++i) {
      const std::uint64_t bit = Position + i;
      if (bit < Total && ((Data[bit / 8] >> (bit % 8)) & 1) != 0) {
        value |= std::uint32_t(1) << i;
      }
    }
    if (Position + count > Total) {
      Overrun = true;
    }
    Position = std::min<std::uint64_t>(Position + count, Total);
    return value;
  }
};

void CheckReader(const TInput &input) {
  // A copy of exactly the readable bytes, so that any load past them is caught.
  const std::size_t readable = (input.TotalBits + 7) / 8;
  const std::vector<std::uint8_t> bytes(input.Data.begin(), input.Data.begin() + readable);
  TBitStreamReader reader(bytes.data(), input.TotalBits, input.StartBit);
  TModelReader model{input.Data, input.TotalBits, std::min(input.StartBit, input.TotalBits),
                     input.StartBit > input.TotalBits};
  for (std::uint8_t operation : input.Operations) {
    const unsigned argument = operation & kArgumentMask;
    switch (operation >> kKindShift) {
    case 0:
    case 1:
      QEL_FUZZ_CHECK(reader.Read(argument & 31) == model.Read(argument & 31));
      break;
    case 2:
      reader.Skip(argument);
      model.Read(argument);
      break;
    default:
      reader.Skip(argument * kFarSkipStep);
      model.Read(argument * kFarSkipStep);
      break;
    }
    QEL_FUZZ_CHECK(reader.Position() == model.Position);
    QEL_FUZZ_CHECK(reader.BitsLeft() == input.TotalBits - model.Position);
    QEL_FUZZ_CHECK(reader.Overrun() == model.Overrun);
  }
}

// The writer's word rule, bit by bit: clear the bits at and above the position in the current
// word, set the value's bits from the position to the word's end, assign the rest of the value to
// the next word when the write does not fit.
struct TModelWriter {
  std::vector<std::uint32_t> Words;
  std::uint32_t Capacity;
  std::uint64_t Position;
  bool Overflowed;

  void Write(std::uint32_t value, unsigned count) {
    if (Overflowed || Position + count > Capacity) {
      Overflowed = true;
      return;
    }
    if (count == 0) {
      return;
    }
    std::uint32_t &word = Words[Position / 32];
    const unsigned shift = unsigned(Position % 32);
    for (unsigned bit = shift; bit < 32; ++bit) {
      word &= ~(std::uint32_t(1) << bit);
      if (((value >> (bit - shift)) & 1) != 0) {
        word |= std::uint32_t(1) << bit;
      }
    }
    if (shift + count > 32) {
      Words[Position / 32 + 1] = value >> (32 - shift);
    }
    Position += count;
  }
};

std::uint32_t ValueAt(const std::vector<std::uint8_t> &data, std::size_t index) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && !data.empty(); ++i) {
    value |= std::uint32_t(data[(index + i) % data.size()]) << (8 * i);
  }
  return value;
}

void CheckWriter(const TInput &input) {
  const std::size_t words = (input.Capacity + 31) / 32;
  // Start full of ones, so that the clearing rule shows; exactly the words the capacity covers.
  std::vector<std::uint8_t> buffer(words * 4, 0xFF);
  TBitWriter writer(buffer.data(), input.Capacity, input.StartBit);
  TModelWriter model{std::vector<std::uint32_t>(words, 0xFFFFFFFF), input.Capacity, input.StartBit,
                     input.StartBit > input.Capacity};
  struct TWritten {
    std::uint64_t Position;
    std::uint32_t Value;
    unsigned Count;
  };
  std::vector<TWritten> written;
  std::size_t next = 0;
  for (std::uint8_t operation : input.Operations) {
    const unsigned argument = operation & kArgumentMask;
    const std::uint32_t value = ValueAt(input.Data, next);
    next += 4;
    const std::vector<std::uint8_t> before = buffer;
    const std::uint64_t position = model.Position;
    unsigned count = 0;
    std::uint32_t given = value;
    switch (operation >> kKindShift) {
    case 0:
      count = argument & 31;
      writer.Write(value, count);
      break;
    case 1:
      count = 32 - (argument & 31);
      writer.Write(value, count);
      break;
    case 2:
      count = 1;
      given = argument & 1;
      writer.WriteBit(given != 0);
      break;
    default:
      count = unsigned((32 - model.Position % 32) % 32);
      given = 0;
      writer.Align();
      break;
    }
    model.Write(given, count);
    QEL_FUZZ_CHECK(writer.Position() == model.Position);
    QEL_FUZZ_CHECK(writer.Overflowed() == model.Overflowed);
    if (model.Overflowed) {
      QEL_FUZZ_CHECK(buffer == before);
    } else {
      const std::uint32_t mask = count == 32 ? ~0u : (std::uint32_t(1) << count) - 1;
      written.push_back({position, given & mask, count});
    }
    for (std::size_t w = 0; w < words; ++w) {
      QEL_FUZZ_CHECK(LoadLittleEndian32(buffer.data() + 4 * w) == model.Words[w]);
    }
  }
  // Every accepted write reads back: later writes only touch bits past it.
  for (const TWritten &field : written) {
    TBitStreamReader reader(buffer.data(), input.Capacity, std::uint32_t(field.Position));
    std::uint32_t value = 0;
    if (field.Count == 32) {
      value = reader.Read(16);
      value |= reader.Read(16) << 16;
    } else {
      value = reader.Read(field.Count);
    }
    QEL_FUZZ_CHECK(value == field.Value);
    QEL_FUZZ_CHECK(!reader.Overrun());
  }
}

std::string Seed(std::uint16_t totalBits, std::uint8_t start, std::uint16_t capacity,
                 const std::vector<std::uint8_t> &operations, const TByteWriter &data) {
  TByteWriter seed;
  seed.U16(totalBits).U8(start).U8(std::uint8_t(operations.size())).U16(capacity);
  seed.Append(operations.data(), operations.size()).Append(data.Bytes());
  return std::string(seed.Bytes().begin(), seed.Bytes().end());
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  // Data written by the writer itself: a run of fields of every width.
  std::vector<std::uint8_t> words(64 * 4);
  TBitWriter writer(words.data(), std::uint32_t(words.size() * 8));
  for (unsigned count = 1; count <= 32; ++count) {
    writer.Write(0x9E3779B9u * count, count);
  }
  writer.Align();
  TByteWriter coded;
  coded.Append(words.data(), writer.Position() / 8);

  std::vector<std::uint8_t> reads;
  for (unsigned count = 0; count < 32; ++count) {
    reads.push_back(std::uint8_t(count));
  }
  reads.push_back(0x80 | 5);
  reads.push_back(0xC0 | 63);
  seeds.Add("reads-of-every-width", Seed(std::uint16_t(writer.Position()), 0, 640, reads, coded));
  seeds.Add("short-tail",
            Seed(21, 3, 77, {7, 9, 31, 0x41, 0xBF, 2}, TByteWriter().U8(0xA5).U16(0x5AA5)));
  seeds.Add("past-the-end", Seed(40, 200, 33, {31, 31, 0xC0 | 9, 1}, TByteWriter().U32(1).U8(2)));
  std::vector<std::uint8_t> mixed;
  for (unsigned i = 0; i < 64; ++i) {
    mixed.push_back(std::uint8_t(i * 53));
  }
  seeds.Add("mixed-writes", Seed(512, 17, 1000, mixed, TByteWriter().U64(0x0123456789ABCDEFull)));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const Qelvane::Fuzz::TInput input = Qelvane::Fuzz::Parse(data, size);
  Qelvane::Fuzz::CheckReader(input);
  Qelvane::Fuzz::CheckWriter(input);
  return 0;
}
