// One run of simrun once the engine and the data are up: the native game flow ticked through the
// command manager, one trace line per deterministic tick, with the replay, session and peer set-up
// the options ask for.
#pragma once

#include "core/platform/SocketPair.h"
#include "tools/simrun/SimrunOptions.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Qelvane::Simrun {

struct TSimrunResult {
  // Most synchronisation items that were pending after a hand-over.
  std::uint32_t MostPending = 0;
  // False when the run could not be made (a replay that does not read, a map that does not
  // load, a file not written).
  bool Ran = true;
  // The options name what the battle does not have (a unit, a side, a unit kind); the run
  // stopped before its first tick.
  bool BadOptions = false;
  // A replay's play left the trace it recorded.
  bool Diverged = false;
  // Why the run stopped early; empty otherwise.
  std::string Error;
};

// Whether the replay at the path records a battle that began with the sides' starting armies
// (whose kinds must then be loaded before it plays); false, silently, for a file that does not
// read as a replay (the run reports it).
bool ReplayStartsWithArmies(const std::string &path);

// Runs the options' ticks and prints "tick md5 units" lines to out. player is this process's
// player id; peer, when open, links it to the other peer's process.
TSimrunResult RunSimulation(const TSimrunOptions &options, std::FILE *out, std::int32_t player = 0,
                            Platform::SocketEnd peer = {});

} // namespace Qelvane::Simrun
