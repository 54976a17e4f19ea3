#include "tools/simrun/SimrunOptions.h"

#include <charconv>
#include <cmath>

namespace Qelvane::Simrun {
namespace {

template <class T> bool SimrunNumber(const std::string &text, T &value) {
  const char *end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Frames of at most a tick keep every deterministic tick reachable frame by frame; longer
// frames run several ticks in one frame, which is allowed but not below a millisecond.
constexpr float kSimrunShortestFrame = 0.001f;
constexpr float kSimrunLongestFrame = 10.0f;
// Fixture units spread over the bank's pages; a page holds far more, this keeps runs short.
constexpr std::uint32_t kSimrunMostUnits = 10000;

bool SimrunFrames(const std::string &text, TSimrunOptions &options) {
  const std::string fixed = "fixed:";
  const std::string jitter = "jitter:";
  if (text.rfind(fixed, 0) == 0) {
    float seconds = 0.0f;
    if (!SimrunNumber(text.substr(fixed.size()), seconds) || !std::isfinite(seconds) ||
        seconds < kSimrunShortestFrame || seconds > kSimrunLongestFrame) {
      return false;
    }
    options.Frames = TSimrunOptions::EFrames::Fixed;
    options.FrameSeconds = seconds;
    return true;
  }
  if (text.rfind(jitter, 0) == 0) {
    options.Frames = TSimrunOptions::EFrames::Jitter;
    return SimrunNumber(text.substr(jitter.size()), options.JitterSeed);
  }
  return false;
}

} // namespace

const char *SimrunUsage() {
  return "usage: simrun [--ticks N] [--seed S] [--dt fixed:SECONDS|jitter:SEED] [--repeat K]\n"
         "              [--units N] [--alloc-perturb] [--pack FILE] [--program FILE]\n"
         "Runs the simulation from the built data without display and prints, per deterministic\n"
         "tick, \"tick md5 units\": the tick, the digest of the deterministic state (the units'\n"
         "states included) and the number of units. --units makes that many fixture units at\n"
         "the start of every run.\n";
}

bool ParseSimrunOptions(const std::vector<std::string> &arguments, TSimrunOptions &options,
                        std::string &error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &name = arguments[i];
    if (name == "--alloc-perturb") {
      options.AllocPerturb = true;
      continue;
    }
    if (i + 1 >= arguments.size()) {
      error = name == "--ticks" || name == "--seed" || name == "--dt" || name == "--repeat" ||
                      name == "--units" || name == "--pack" || name == "--program"
                  ? name + " needs a value"
                  : "unknown option " + name;
      return false;
    }
    const std::string &value = arguments[++i];
    bool good = true;
    if (name == "--ticks") {
      good = SimrunNumber(value, options.Ticks);
    } else if (name == "--seed") {
      good = SimrunNumber(value, options.Seed);
    } else if (name == "--dt") {
      good = SimrunFrames(value, options);
    } else if (name == "--repeat") {
      good = SimrunNumber(value, options.Repeat) && options.Repeat >= 1;
    } else if (name == "--units") {
      good = SimrunNumber(value, options.Units) && options.Units <= kSimrunMostUnits;
    } else if (name == "--pack") {
      options.Pack = value;
    } else if (name == "--program") {
      options.Program = value;
    } else {
      error = "unknown option " + name;
      return false;
    }
    if (!good) {
      error = "bad value for " + name + ": " + value;
      return false;
    }
  }
  return true;
}

} // namespace Qelvane::Simrun
