// Starts the engine's core once for the FFT tests (the entry points take large scratch from the
// thread's stack-based allocator) and tears it down at the end.
#include "core/runtime/CoreStartup.h"

#include <gtest/gtest.h>

namespace {

class TFftCoreEnvironment final : public ::testing::Environment {
public:
  void SetUp() override { Qelvane::QelCoreStartup(); }
  void TearDown() override { Qelvane::QelCoreCleanup(); }
};

[[maybe_unused]] ::testing::Environment *const FftCoreEnvironment =
    ::testing::AddGlobalTestEnvironment(new TFftCoreEnvironment());

} // namespace
