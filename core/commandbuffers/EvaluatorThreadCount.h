// How many worker threads the multi-threaded command-buffer evaluator runs: enough to keep the
// machine's cores busy while leaving room for the main thread, the simulation thread and the
// sound and streaming threads, never more than the evaluator can hold.
#pragma once

#include <cstdint>

namespace Qelvane {

// Workers for c processor cores: c - 3 (at most 16) from 8 cores, (2c + 1) / 3 from 4 to 7, 2 for
// 2 or 3, 1 for one core or less.
std::uint32_t GetEvaluatorThreadCount(std::uint32_t coreCount);

// Processor cores available to the process: the cores with at least one logical processor in the
// process's affinity (the logical processors of one core count once); 4 when the platform cannot
// tell.
std::uint32_t GetAvailableProcessorCoreCount();

// The cores to size the workers by when the platform's query answered queriedCores (0 when it
// failed, which gives 4).
std::uint32_t ProcessorCoresOrFallback(std::uint32_t queriedCores);

// Workers for this machine.
std::uint32_t GetEvaluatorThreadCount();

} // namespace Qelvane
