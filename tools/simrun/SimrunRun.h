// One run of simrun once the engine and the data are up: the native game flow over frames,
// one trace line per deterministic tick.
#pragma once

#include "tools/simrun/SimrunOptions.h"

#include <cstdint>
#include <cstdio>

namespace Qelvane::Simrun {

// Runs the options' ticks and prints "tick md5 units" lines to out; returns the most
// synchronisation items that were pending after a hand-over.
std::uint32_t RunSimulation(const TSimrunOptions &options, std::FILE *out);

} // namespace Qelvane::Simrun
