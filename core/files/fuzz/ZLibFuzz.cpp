// Fuzzes the inflation of container body records: any record is either refused with the
// container's corruption text or inflated to exactly its recorded length, without reserving more
// than the record could hold. The input is also compressed, and must inflate back equal.
#include "core/files/ContainerHeader.h"
#include "core/files/MemoryStream.h"
#include "core/files/ZLibStreams.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/fuzz/FuzzStreams.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

namespace Qelvane::Fuzz {
namespace {

std::string Compressed(const std::string &bytes) {
  refptr<TMemoryStream> record = ZLibCompressStream(*MemoryStreamOf(bytes.data(), bytes.size()));
  return BytesOf(record);
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  seeds.Add("empty", Compressed(""));
  seeds.Add("text", Compressed("a container body: the sections and their table"));
  seeds.Add("runs", Compressed(std::string(5000, 'r') + std::string(3000, 's')));
  std::string mixed;
  for (int i = 0; i < 2000; ++i) {
    mixed += char((i * 7919) % 251);
  }
  seeds.Add("mixed", Compressed(mixed));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > (1u << 20)) {
    return 0;
  }
  refptr<TMemoryStream> record = Fuzz::MemoryStreamOf(data, size);
  refptr<TMemoryStream> target(new TMemoryStream());
  try {
    ZLibDecompressStream(*record, *target);
    std::uint32_t length;
    QEL_FUZZ_CHECK(size >= sizeof length);
    std::memcpy(&length, data, sizeof length);
    QEL_FUZZ_CHECK(target->GetSize() == length);
  } catch (const EException &error) {
    QEL_FUZZ_CHECK(std::strcmp(error.what(), kContainerCorruptedText) == 0);
  }

  const std::string input(reinterpret_cast<const char *>(data), size);
  refptr<TMemoryStream> compressed = ZLibCompressStream(*Fuzz::MemoryStreamOf(data, size));
  refptr<TMemoryStream> inflated(new TMemoryStream());
  ZLibDecompressStream(*compressed, *inflated);
  QEL_FUZZ_CHECK(inflated->GetSize() == size &&
                 (size == 0 || std::memcmp(inflated->GetData(), data, size) == 0));
  return 0;
}
