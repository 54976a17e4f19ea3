// What every fuzz target shares. A target defines LLVMFuzzerTestOneInput, which must survive any
// bytes and checks the reader's own promises with QEL_FUZZ_CHECK, and Fuzz::WriteSeeds, which makes
// its seed inputs with the project's own writers. FuzzDriver.cpp starts the core once, answers
// every message box silently and, in the plain (non-libFuzzer) build, is the program's main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace Qelvane::Fuzz {

// Receives the seeds of a target; each becomes one file of the seed folder.
class TSeedWriter {
public:
  virtual ~TSeedWriter() = default;
  virtual void Add(const std::string &name, const std::string &bytes) = 0;
};

// Defined by each target.
void WriteSeeds(TSeedWriter &seeds);

// Reports a broken promise and aborts, so that libFuzzer keeps the input and the plain build fails.
[[noreturn]] void Fail(const char *file, int line, const char *condition);

// Message boxes shown since the last call (readers report damaged data with them).
std::size_t TakeMessageBoxCount();

} // namespace Qelvane::Fuzz

// Checked in every build, whatever NDEBUG says.
#define QEL_FUZZ_CHECK(condition)                                                                  \
  ((condition) ? void(0) : ::Qelvane::Fuzz::Fail(__FILE__, __LINE__, #condition))

namespace Qelvane::Fuzz {

// The promise of a saved record's load: whatever loads saves again to bytes that load to the same
// saved bytes. `reload(data, size, loaded)` loads the bytes, sets `loaded`, and answers the saved
// form of what it loaded. Inputs beyond a 32-bit stream's reach are skipped.
template <class TReload>
void CheckReloadIsStable(const std::uint8_t *data, std::size_t size, TReload &&reload) {
  if (size > 0xFFFFFFFFu) {
    return;
  }
  bool loaded = false;
  const std::string saved = reload(data, size, loaded);
  if (loaded) {
    bool again = false;
    const std::string resaved =
        reload(reinterpret_cast<const std::uint8_t *>(saved.data()), saved.size(), again);
    QEL_FUZZ_CHECK(again && resaved == saved);
  }
}

} // namespace Qelvane::Fuzz
