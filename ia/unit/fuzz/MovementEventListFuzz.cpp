// Fuzzes the movement event list's load, which reads saved units: damaged counts and short bytes
// are refused with the list empty and nothing allocated; a loaded list writes back the count
// and events it read; no read leaves the bytes given.
#include "core/files/MemoryStream.h"
#include "core/files/SharedMemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/unit/MovementEventList.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {
namespace {

std::string MovementFuzzBytes(const IA::TMovementEventList &list) {
  TMemoryStream stream;
  list.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  IA::TMovementEventList list;
  seeds.Add("empty", MovementFuzzBytes(list));
  for (std::int32_t i = 0; i < 6; ++i) {
    list.AddEvent(i, 10 * i);
  }
  seeds.Add("six", MovementFuzzBytes(list));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size + 1]);
  if (size != 0) {
    std::memcpy(exact.get(), data, size);
  }
  TSharedMemoryStream stream(exact.get(), static_cast<std::uint32_t>(size));
  IA::TMovementEventList list;
  if (list.LoadState(stream)) {
    const std::uint32_t read = stream.GetPosition();
    QEL_FUZZ_CHECK(read <= size);
    // The markers are not checked: the count and the events come back as read.
    QEL_FUZZ_CHECK(read >= 12);
    QEL_FUZZ_CHECK(Fuzz::MovementFuzzBytes(list).substr(4, read - 8) ==
                   std::string(reinterpret_cast<const char *>(data) + 4, read - 8));
  } else {
    QEL_FUZZ_CHECK(list.GetCount() == 0);
    QEL_FUZZ_CHECK(list.GetHeapCapacity() == 0);
  }
  QEL_FUZZ_CHECK(stream.GetPosition() <= size);
  return 0;
}
