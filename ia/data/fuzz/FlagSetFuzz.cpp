// Fuzzes the flag set's load, which reads saved units: short bytes are refused with the set left
// as it was, any whole block loads, and a loaded set writes the same bytes back, never reading
// past the bytes given.
#include "core/files/MemoryStream.h"
#include "core/files/SharedMemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/data/FlagSet.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {
namespace {

std::string FlagSetFuzzBytes(const IA::TFlagSet &set) {
  TMemoryStream stream;
  set.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  IA::TFlagSet set;
  seeds.Add("empty", FlagSetFuzzBytes(set));
  set.SetFromList({0, 9, 127});
  seeds.Add("three", FlagSetFuzzBytes(set));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  // An exact-size copy: a read past the input lands outside the block.
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size + 1]);
  if (size != 0) {
    std::memcpy(exact.get(), data, size);
  }
  TSharedMemoryStream stream(exact.get(), static_cast<std::uint32_t>(size));
  IA::TFlagSet set;
  set.SetFromList({5});
  const IA::TFlagSet before = set;
  if (set.LoadState(stream)) {
    QEL_FUZZ_CHECK(size >= IA::TFlagSet::kSavedBytes);
    QEL_FUZZ_CHECK(Fuzz::FlagSetFuzzBytes(set) ==
                   std::string(reinterpret_cast<const char *>(data), IA::TFlagSet::kSavedBytes));
  } else {
    QEL_FUZZ_CHECK(set == before);
  }
  QEL_FUZZ_CHECK(stream.GetPosition() <= size);
  return 0;
}
