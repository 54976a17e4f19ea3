#include "core/commandbuffers/EvaluatorThreadCount.h"

#include "core/platform/System.h"

namespace Qelvane {

namespace {

// Cores kept free, from eight cores on, for the main, simulation and streaming threads.
constexpr std::uint32_t kCoresLeftToOtherThreads = 3;
// The evaluator's room for workers.
constexpr std::uint32_t kMostWorkers = 16;
// A machine whose processors cannot be counted is taken for a common four-core one.
constexpr std::uint32_t kCoresWhenUnknown = 4;

} // namespace

std::uint32_t GetEvaluatorThreadCount(std::uint32_t coreCount) {
  if (coreCount >= 8) {
    const std::uint32_t workers = coreCount - kCoresLeftToOtherThreads;
    return workers < kMostWorkers ? workers : kMostWorkers;
  }
  if (coreCount >= 4) {
    return (2 * coreCount + 1) / 3;
  }
  if (coreCount >= 2) {
    return 2;
  }
  return 1;
}

std::uint32_t ProcessorCoresOrFallback(std::uint32_t queriedCores) {
  return queriedCores != 0 ? queriedCores : kCoresWhenUnknown;
}

std::uint32_t GetAvailableProcessorCoreCount() {
  return ProcessorCoresOrFallback(Platform::AvailableProcessorCoreCount());
}

std::uint32_t GetEvaluatorThreadCount() {
  return GetEvaluatorThreadCount(GetAvailableProcessorCoreCount());
}

} // namespace Qelvane
