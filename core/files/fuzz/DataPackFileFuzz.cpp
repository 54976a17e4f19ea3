// Fuzzes a data pack read through an open file, lying at an offset inside a larger file with
// bytes after it: the header check against the pack's length, the index read from the file, and
// the files served through the shared stream. Input: the prefix length (1 byte), the length of
// the bytes after the pack (1 byte), then the file's bytes.
#include "core/files/DataPackComponent.h"
#include "core/files/NativeFileStream.h"
#include "core/files/fuzz/DataPackFuzzSupport.h"
#include "core/platform/Files.h"
#include "core/platform/System.h"
#include "core/runtime/FileName.h"

#include <filesystem>
#include <fstream>

namespace Qelvane::Fuzz {
namespace {

// One file per process, rewritten for every input and removed at exit. It lies in memory where
// the system offers a folder for that: a stalled disk must not pass for a slow reader.
std::filesystem::path PackFolder() {
  std::error_code ignored;
  return std::filesystem::is_directory("/dev/shm", ignored)
             ? std::filesystem::path("/dev/shm")
             : std::filesystem::temp_directory_path();
}

class TPackFile {
public:
  TPackFile()
      : Path(PackFolder() /
             ("qelvane-fuzz-pack-" + std::to_string(Platform::CurrentProcessId()) + ".bin")) {}
  ~TPackFile() {
    std::error_code ignored;
    std::filesystem::remove(Path, ignored);
  }
  const std::filesystem::path Path;
};

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  for (const auto &[name, bytes] : DataPackSeeds()) {
    seeds.Add(name + ".at0", std::string(2, '\0') + bytes);
    seeds.Add(name + ".at37",
              std::string{char(37), char(5)} + std::string(37, 'p') + bytes + std::string(5, 't'));
  }
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size < 2 || size > UINT32_MAX / 2) {
    return 0;
  }
  const std::size_t fileSize = size - 2;
  const std::size_t packStart = std::min<std::size_t>(data[0], fileSize);
  const std::size_t after = std::min<std::size_t>(data[1], fileSize - packStart);
  static Fuzz::TPackFile file;
  {
    std::ofstream out(file.Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data + 2), std::streamsize(fileSize));
    QEL_FUZZ_CHECK(bool(out));
  }
  Platform::File opened;
  QEL_FUZZ_CHECK(opened.Open(file.Path.string(), Platform::kOpenRead) == 0);
  const TFileName name("Fuzz:outer.bin");
  refptr<TNativeFileStream> stream(
      new TNativeFileStream(std::move(opened), name, FileOpenRead, file.Path.string()));
  if (std::unique_ptr<TDataPackComponent> pack = CreateDataPackComponent(
          stream, std::uint32_t(packStart), std::uint32_t(fileSize - packStart - after), name)) {
    Fuzz::ExerciseDataPack(*pack);
  }
  return 0;
}
