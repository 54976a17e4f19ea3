#include "tools/simrun/SimrunOptions.h"

#include "ia/unit/OrderType.h"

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
// Runs end: at most a million ticks (more than two days of battle at five a second), a hundred
// runs one after another, a hundred thousand path requests.
constexpr std::uint32_t kSimrunMostTicks = 1000000;
constexpr std::uint32_t kSimrunMostRepeats = 100;
constexpr std::uint32_t kSimrunMostPaths = 100000;
// The evaluator's room for workers.
constexpr std::int32_t kSimrunMostScanThreads = 16;
// Longest command delay: a minute of turns.
constexpr std::int32_t kSimrunLongestDelay = 300;
// Team numbers a world can have.
constexpr std::int32_t kSimrunSideCount = 32;
// Units of a side's starting army: a few lines of them, which the battle keeps short.
constexpr std::size_t kSimrunMostArmyUnits = 64;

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

// TICK:SIDE, a tick and a playing side's team number.
bool SimrunTickAndSide(const std::string &text, std::int32_t &tick, std::int32_t &side) {
  const std::size_t colon = text.find(':');
  return colon != std::string::npos && SimrunNumber(text.substr(0, colon), tick) && tick >= 0 &&
         SimrunNumber(text.substr(colon + 1), side) && side >= 0;
}

// Option bytes of a scripted order: one digit per byte, bytes 0 to 5 in order.
constexpr std::size_t kSimrunOrderBytes = 6;

// The text cut at each separator.
std::vector<std::string> SimrunFields(const std::string &text, char separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator);; at = text.find(separator, start)) {
    fields.push_back(text.substr(start, at - start));
    if (at == std::string::npos) {
      break;
    }
    start = at + 1;
  }
  return fields;
}

// A1,A2,..., one number or more.
template <class T> bool SimrunNumberList(const std::string &text, std::vector<T> &values) {
  values.clear();
  for (const std::string &field : SimrunFields(text, ',')) {
    T value{};
    if (!SimrunNumber(field, value)) {
      return false;
    }
    values.push_back(value);
  }
  return true;
}

// Units of a group order: a handful of the starting units, each named once.
constexpr std::size_t kSimrunMostGroupUnits = 64;

// TICK:UNIT:KIND:X:Y[:BYTES], a scripted order; with group set, UNIT is a list U1,U2,...
bool SimrunOrder(const std::string &text, bool group, TSimrunOrder &order) {
  const std::vector<std::string> fields = SimrunFields(text, ':');
  if (fields.size() != 5 && fields.size() != 6) {
    return false;
  }
  if (group) {
    if (!SimrunNumberList(fields[1], order.Units) || order.Units.size() > kSimrunMostGroupUnits) {
      return false;
    }
    for (std::size_t i = 0; i < order.Units.size(); ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (order.Units[i] == order.Units[j]) {
          return false;
        }
      }
    }
  } else if (!SimrunNumber(fields[1], order.Unit)) {
    return false;
  }
  if (!SimrunNumber(fields[0], order.Tick) || order.Tick < 0 || !SimrunNumber(fields[2], order.Kind) ||
      order.Kind < 0 || order.Kind >= IA::TOrderType::Length || !SimrunNumber(fields[3], order.X) || !std::isfinite(order.X) ||
      !SimrunNumber(fields[4], order.Y) || !std::isfinite(order.Y)) {
    return false;
  }
  if (fields.size() == 6) {
    const std::string &bytes = fields[5];
    if (bytes.empty() || bytes.size() > kSimrunOrderBytes) {
      return false;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] < '0' || bytes[i] > '9') {
        return false;
      }
      order.Bytes[i] = static_cast<std::uint8_t>(bytes[i] - '0');
    }
    order.HasBytes = true;
  }
  return true;
}

} // namespace

const char *SimrunUsage() {
  return "usage: simrun [--ticks N] [--seed S] [--dt fixed:SECONDS|jitter:SEED] [--repeat K]\n"
         "              [--units N] [--alloc-perturb] [--pack FILE] [--program FILE] [--record "
         "FILE]\n"
         "              [--replay FILE] [--delay TURNS] [--peers 1|2] [--peer-trace FILE]\n"
         "              [--inject-fault TICK] [--commands EVERY] [--save-at TICK:FILE]...\n"
         "              [--load FILE] [--map FOLDER [--map-data NAME] [--paths N]]\n"
         "              [--armies] [--kill TICK:SIDE] [--surrender TICK:SIDE]\n"
         "              [--local-side SIDE|observer] [--scan-threads N]\n"
         "              [--order TICK:UNIT:KIND:X:Y[:BYTES]]...\n"
         "              [--group-order TICK:UNIT,UNIT...:KIND:X:Y[:BYTES]]...\n"
         "              [--army SIDE:KIND,KIND...]... [--watch UNIT[,UNIT...]]\n"
         "              [--watch-every N]\n"
         "Runs the simulation from the built data without display and prints, per deterministic\n"
         "tick, \"tick md5 units\": the tick, the turn digest of the deterministic state and the\n"
         "number of units (--units makes that many fixture units at the start of every run). Ticks "
         "run through the command manager: --record writes the battle's\n"
         "replay, --replay plays one back (reporting the first tick that differs from its trace),\n"
         "--delay plays a one-player session with that command delay, --peers 2 plays two\n"
         "processes in lockstep over a socket pair (the second one's trace goes to --peer-trace),\n"
         "--inject-fault changes a side outside any command after the tick (the second peer's\n"
         "side with --peers 2), --commands sends a synthetic command every so many ticks,\n"
         "--save-at writes the battle's saved game after the tick (each one given), --load goes on\n"
         "from one.\n"
         "--map plays on the generated test map of the folder (its compiled data --map-data,\n"
         "Maps/TestFlat by default), --paths answers that many seeded\n"
         "path requests on it before the first tick and reports their digest.\n"
         "--armies gives each side two tanks and a squad, --kill sends Kill commands for a\n"
         "side's units after the tick, --surrender that side's surrender (both imply --armies;\n"
         "its replay makes the armies again by itself, its saved game needs --armies to load the\n"
         "kinds); the sides' states are reported at the end. --scan-threads runs the visibility\n"
         "scan on N worker threads (0: on the simulation thread); the trace does not depend on it.\n"
         "--local-side shows the battle as that side's player (0 to 31) or as an observer sees\n"
         "it; the trace is the same whichever side is shown.\n"
         "--order gives starting unit UNIT (0 to 5 with --armies: each side's two tanks, then\n"
         "its squad) the order KIND (4 Move, 10 Stop...) towards (X, Y) after the tick, with the\n"
         "option bytes 0 to 5 given as one digit each (it implies --armies; the orders are the\n"
         "battle's script, so a replay or a loaded battle takes them again); --group-order gives\n"
         "the units the order together, carried out by groups; --army makes playing side SIDE's\n"
         "starting army of the compiled kinds given, in order, in place of the standard one (not\n"
         "kept in replays; a saved game keeps its units); --watch reports those units' state\n"
         "stacks and orders whenever they change, and their gameplay signals, and --watch-every\n"
         "their positions every N ticks.\n"
         "Bounds: N of --ticks and --watch-every up to 1000000, K up to 100, --units up to 10000,\n"
         "--paths up to 100000, --delay 1 to 300, --scan-threads up to 16, order kinds 0 to 29;\n"
         "units, sides and kinds must be the battle's (starting units counted from 0, the playing\n"
         "sides' team numbers, the compiled unit kinds).\n"
         "Exit status: 0 the run went as asked; 1 it failed (data, a map or a file that does not\n"
         "load or write, a replay that diverges from its trace); 2 a bad command line.\n";
}

bool ParseSimrunOptions(const std::vector<std::string> &arguments, TSimrunOptions &options,
                        std::string &error) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &name = arguments[i];
    if (name == "--alloc-perturb") {
      options.AllocPerturb = true;
      continue;
    }
    if (name == "--armies") {
      options.Armies = true;
      continue;
    }
    if (i + 1 >= arguments.size()) {
      static const char *const withValue[] = {
          "--ticks",        "--seed",     "--units",   "--dt",    "--repeat", "--pack",
          "--program",      "--record",   "--replay",  "--delay", "--peers",  "--peer-trace",
          "--inject-fault", "--commands", "--save-at", "--load",   "--map",   "--paths",  "--map-data",
          "--kill",         "--surrender", "--local-side", "--scan-threads", "--order", "--watch",
          "--group-order",  "--army", "--watch-every"};
      bool known = false;
      for (const char *option : withValue) {
        known = known || name == option;
      }
      error = known ? name + " needs a value" : "unknown option " + name;
      return false;
    }
    const std::string &value = arguments[++i];
    bool good = true;
    if (name == "--ticks") {
      good = SimrunNumber(value, options.Ticks) && options.Ticks <= kSimrunMostTicks;
    } else if (name == "--seed") {
      good = SimrunNumber(value, options.Seed);
    } else if (name == "--dt") {
      good = SimrunFrames(value, options);
    } else if (name == "--repeat") {
      good = SimrunNumber(value, options.Repeat) && options.Repeat >= 1 &&
             options.Repeat <= kSimrunMostRepeats;
    } else if (name == "--scan-threads") {
      good = SimrunNumber(value, options.ScanThreads) && options.ScanThreads >= 0 &&
             options.ScanThreads <= kSimrunMostScanThreads;
    } else if (name == "--units") {
      good = SimrunNumber(value, options.Units) && options.Units <= kSimrunMostUnits;
    } else if (name == "--pack") {
      options.Pack = value;
    } else if (name == "--program") {
      options.Program = value;
    } else if (name == "--record") {
      options.Record = value;
      good = !value.empty();
    } else if (name == "--replay") {
      options.Replay = value;
      good = !value.empty();
    } else if (name == "--delay") {
      good = SimrunNumber(value, options.Delay) && options.Delay >= 1 &&
             options.Delay <= kSimrunLongestDelay;
    } else if (name == "--peers") {
      good = SimrunNumber(value, options.Peers) && (options.Peers == 1 || options.Peers == 2);
    } else if (name == "--peer-trace") {
      options.PeerTrace = value;
    } else if (name == "--inject-fault") {
      good = SimrunNumber(value, options.InjectFault) && options.InjectFault >= 0;
    } else if (name == "--commands") {
      good = SimrunNumber(value, options.CommandsEvery);
    } else if (name == "--save-at") {
      const std::size_t colon = value.find(':');
      TSimrunSave save;
      good = colon != std::string::npos && colon + 1 < value.size() &&
             SimrunNumber(value.substr(0, colon), save.Tick) && save.Tick >= 0;
      save.File = good ? value.substr(colon + 1) : std::string();
      options.Saves.push_back(save);
    } else if (name == "--load") {
      options.Load = value;
      good = !value.empty();
    } else if (name == "--map") {
      options.Map = value;
      good = !value.empty();
    } else if (name == "--map-data") {
      options.MapData = value;
      good = !value.empty();
    } else if (name == "--paths") {
      good = SimrunNumber(value, options.Paths) && options.Paths <= kSimrunMostPaths;
    } else if (name == "--kill") {
      good = SimrunTickAndSide(value, options.KillAt, options.KillSide);
      options.Armies = true;
    } else if (name == "--local-side") {
      if (value == "observer") {
        options.LocalSide = TSimrunOptions::kLocalSideObserver;
      } else {
        good = SimrunNumber(value, options.LocalSide) && options.LocalSide >= 0 &&
               options.LocalSide < kSimrunSideCount;
      }
    } else if (name == "--order" || name == "--group-order") {
      TSimrunOrder order;
      good = SimrunOrder(value, name == "--group-order", order);
      options.Orders.push_back(order);
      options.Armies = true;
    } else if (name == "--watch-every") {
      good = SimrunNumber(value, options.WatchEvery) && options.WatchEvery >= 1 &&
             options.WatchEvery <= kSimrunMostTicks;
    } else if (name == "--watch") {
      good = SimrunNumberList(value, options.WatchUnits);
      for (std::int32_t unit : options.WatchUnits) {
        good = good && unit >= 0;
      }
    } else if (name == "--army") {
      const std::size_t colon = value.find(':');
      TSimrunArmy army;
      good = colon != std::string::npos && SimrunNumber(value.substr(0, colon), army.Side) &&
             army.Side < std::uint32_t(kSimrunSideCount) &&
             SimrunNumberList(value.substr(colon + 1), army.Kinds) &&
             army.Kinds.size() <= kSimrunMostArmyUnits;
      options.SideArmies.push_back(army);
      options.Armies = true;
    } else if (name == "--surrender") {
      good = SimrunTickAndSide(value, options.SurrenderAt, options.SurrenderSide);
      options.Armies = true;
    } else {
      error = "unknown option " + name;
      return false;
    }
    if (!good) {
      error = "bad value for " + name + ": " + value;
      return false;
    }
  }
  if (!options.Replay.empty() && (options.Peers != 1 || !options.Load.empty())) {
    error = "--replay plays a recorded battle alone: it takes no --peers nor --load";
    return false;
  }
  // A replay says only whether the battle began with the standard armies.
  if (!options.SideArmies.empty() && (!options.Replay.empty() || !options.Record.empty())) {
    error = "--army is not kept in replays: it takes no --record nor --replay";
    return false;
  }
  if (options.Paths != 0 && options.Map.empty()) {
    error = "--paths searches a map: it needs --map";
    return false;
  }
  return true;
}

} // namespace Qelvane::Simrun
