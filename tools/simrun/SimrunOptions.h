// The command line of simrun, the headless runner of the simulation: how many ticks, which seed,
// how real time is cut into frames, how many runs one after another, how many fixture units, and
// where the data is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Qelvane::Simrun {

struct TSimrunOptions {
  // Frame lengths: a fixed number of seconds, or lengths drawn from a seed.
  enum class EFrames { Fixed, Jitter };

  std::uint32_t Ticks = 1000;
  std::uint64_t Seed = 0;
  EFrames Frames = EFrames::Fixed;
  float FrameSeconds = 0.2f;
  std::uint64_t JitterSeed = 0;
  std::uint32_t Repeat = 1;
  bool AllocPerturb = false;
  // Fixture units made at the start of every run (0: none), from the fixture kinds' data.
  std::uint32_t Units = 0;
  // The data pack; empty: the pack of the program's revision beside the program.
  std::string Pack;
  // The program whose revision and folder locate the pack.
  std::string Program;
};

// Reads the arguments (after the program name) into the options; false with a message on a
// malformed or unknown argument.
bool ParseSimrunOptions(const std::vector<std::string> &arguments, TSimrunOptions &options,
                        std::string &error);

// The usage text.
const char *SimrunUsage();

} // namespace Qelvane::Simrun
