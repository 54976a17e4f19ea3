// The part of every fuzz target that is not about its reader: the core started once, message
// boxes answered "ignore always" (so a report costs its call stack once per call site, and the
// fuzzer stays fast), seeds written on request (--write-seeds=FOLDER), and in the plain build a
// main that runs each given file, or each file of each given folder, through the target once.
#include "core/testsupport/fuzz/FuzzSupport.h"

#include "core/platform/MessageBoxPresenter.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/MessageBox.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Qelvane::Fuzz {
namespace {

std::atomic<std::size_t> g_MessageBoxes{0};

class TSilentPresenter final : public Platform::MessageBoxPresenter {
public:
  int Present(const Platform::MessageBoxRequest &) override {
    g_MessageBoxes.fetch_add(1, std::memory_order_relaxed);
    return MBA_IgnoreAlways;
  }
};

void Start() {
  static TSilentPresenter presenter;
  if (!IsCoreStarted()) {
    QelCoreStartup();
  }
  Platform::SetMessageBoxPresenter(&presenter);
}

class TFolderSeedWriter final : public TSeedWriter {
public:
  explicit TFolderSeedWriter(std::filesystem::path folder) : Folder(std::move(folder)) {}
  void Add(const std::string &name, const std::string &bytes) override {
    std::ofstream file(Folder / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write the seed %s\n", (Folder / name).c_str());
      std::exit(1);
    }
  }

private:
  std::filesystem::path Folder;
};

// Writes the seeds when asked to; true when it did (the program then ends).
bool WriteSeedsIfAsked(int argc, char **argv) {
  constexpr const char kOption[] = "--write-seeds=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kOption, sizeof kOption - 1) == 0) {
      std::filesystem::path folder(argv[i] + sizeof kOption - 1);
      std::filesystem::create_directories(folder);
      TFolderSeedWriter writer(folder);
      WriteSeeds(writer);
      return true;
    }
  }
  return false;
}

} // namespace

void Fail(const char *file, int line, const char *condition) {
  std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

std::size_t TakeMessageBoxCount() {
  return g_MessageBoxes.exchange(0, std::memory_order_relaxed);
}

} // namespace Qelvane::Fuzz

#if defined(QEL_LIBFUZZER)

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  Qelvane::Fuzz::Start();
  if (Qelvane::Fuzz::WriteSeedsIfAsked(*argc, *argv)) {
    std::exit(0);
  }
  return 0;
}

#else

namespace {

// Slowest an input may be in the plain build (unoptimised or sanitized); the fuzzer's own limit
// is 1 s.
constexpr double kSlowestInputSeconds = 10.0;

std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char **argv) {
  Qelvane::Fuzz::Start();
  if (Qelvane::Fuzz::WriteSeedsIfAsked(argc, argv)) {
    return 0;
  }
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path given(argv[i]);
    if (std::filesystem::is_directory(given)) {
      for (const auto &entry : std::filesystem::directory_iterator(given)) {
        if (entry.is_regular_file()) {
          inputs.push_back(entry.path());
        }
      }
    } else if (std::filesystem::is_regular_file(given)) {
      inputs.push_back(given);
    } else {
      std::fprintf(stderr, "no such input: %s\n", argv[i]);
      return 1;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER... (or --write-seeds=FOLDER); no inputs given\n",
                 argv[0]);
    return 1;
  }
  std::sort(inputs.begin(), inputs.end());
  double slowest = 0.0;
  for (const std::filesystem::path &path : inputs) {
    const std::string bytes = ReadFile(path);
    std::fprintf(stderr, "running %s (%zu bytes)\n", path.c_str(), bytes.size());
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, seconds);
    if (seconds > kSlowestInputSeconds) {
      std::fprintf(stderr, "too slow: %s took %.1f s\n", path.c_str(), seconds);
      return 1;
    }
  }
  std::fprintf(stderr, "%zu inputs ran, slowest %.3f s\n", inputs.size(), slowest);
  return 0;
}

#endif
