// Test helper: starts the software command-buffer system with a chosen number of worker threads
// for one scope and stops it at the end, so tests and benchmarks can compare results across
// worker counts without leaving evaluators behind.
#pragma once

#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"

#include <cstdint>

namespace Qelvane {

class TScopedCommandBufferWorkers {
public:
  // Starts the system with that many workers; 0 starts nothing at all.
  explicit TScopedCommandBufferWorkers(std::uint32_t workers) {
    if (workers == 0) {
      return;
    }
    RegisterSoftwareCommandBufferSlot();
    new TSCBEvaluatorMultiThread(false, workers);
    new TSCBEvaluatorImmediate();
    Started = true;
  }
  ~TScopedCommandBufferWorkers() {
    if (Started) {
      StopSoftwareCommandBufferSystem();
    }
  }
  TScopedCommandBufferWorkers(const TScopedCommandBufferWorkers &) = delete;
  TScopedCommandBufferWorkers &operator=(const TScopedCommandBufferWorkers &) = delete;

private:
  bool Started = false;
};

} // namespace Qelvane
