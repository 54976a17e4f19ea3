// The command line of simrun, the headless runner of the simulation: how many ticks, which seed,
// how real time is cut into frames, how many runs one after another, how many fixture units,
// where the data is, and how the battle's commands flow: recorded into a replay, played back from
// one, with a command delay, between two processes in lockstep, with synthetic commands and an
// injected fault.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Qelvane::Simrun {

// A scripted order for one of the battle's starting units (see --order), or for several together
// (see --group-order).
struct TSimrunOrder {
  std::int32_t Tick = 0;
  std::uint32_t Unit = 0;
  // The units of a group order (Unit is not used then); empty for a one-unit order.
  std::vector<std::uint32_t> Units;
  std::int32_t Kind = 0;
  float X = 0.0f;
  float Y = 0.0f;
  // The order's option bytes 0 to 5, given or not.
  bool HasBytes = false;
  std::uint8_t Bytes[6] = {};
};

// A saved game written after a tick (see --save-at).
struct TSimrunSave {
  std::int32_t Tick = 0;
  std::string File;
};

// The kinds a playing side's starting army is made of in place of the standard army (see --army).
struct TSimrunArmy {
  std::uint32_t Side = 0;
  std::vector<std::int32_t> Kinds;
};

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
  // The replay written at the end of the run; empty: none.
  std::string Record;
  // The replay played back; empty: none.
  std::string Replay;
  // The command delay of a one-player session (or forced on a replay); -1: none given.
  std::int32_t Delay = -1;
  // Processes playing together over a socket pair: 1 or 2.
  std::uint32_t Peers = 1;
  // Where the second peer writes its trace; empty: nowhere.
  std::string PeerTrace;
  // After this tick the first side's money changes outside any command; -1: never.
  std::int32_t InjectFault = -1;
  // Every this many ticks the local player sends a synthetic command; 0: never.
  std::uint32_t CommandsEvery = 0;
  // After each of these ticks the battle's saved game is written to its file, in the order given.
  std::vector<TSimrunSave> Saves;
  // The saved game the battle starts from; empty: a new battle.
  std::string Load;
  // The folder of the generated test map, mounted as "DATASMAP" with the map's data loaded and
  // its map information loaded into the world; empty: no map.
  std::string Map;
  // The map's compiled description, loaded with it.
  std::string MapData = "Maps/TestFlat";
  // Seeded path requests answered on the map before the first tick, their digest reported; 0:
  // none.
  std::uint32_t Paths = 0;
  // Each playing side starts with its army (two tanks, one squad); a replay of such a battle
  // records it and makes the armies again by itself, a saved one needs it to load the kinds.
  bool Armies = false;
  // After this tick the local player sends Kill commands for every unit of KillSide; -1: never.
  std::int32_t KillAt = -1;
  std::int32_t KillSide = -1;
  // After this tick the local player sends SurrenderSide's surrender; -1: never.
  std::int32_t SurrenderAt = -1;
  std::int32_t SurrenderSide = -1;
  // Worker threads of the visibility scan (the command-buffer evaluator's); -1: the machine's
  // default, 0: every batch on the simulation thread.
  std::int32_t ScanThreads = -1;
  // The side shown as the local player's (what the presentation reveals and hides), which the
  // simulation's results never depend on: kLocalSideOfPlayer (the playing side), a team number,
  // or kLocalSideObserver (no side: an observer).
  static constexpr std::int32_t kLocalSideOfPlayer = -1;
  static constexpr std::int32_t kLocalSideObserver = -2;
  std::int32_t LocalSide = kLocalSideOfPlayer;
  // Orders the battle's script gives its starting units, in the order given.
  std::vector<TSimrunOrder> Orders;
  // The playing sides whose starting armies are made of other kinds, in the order given.
  std::vector<TSimrunArmy> SideArmies;
  // The starting units whose order states and gameplay signals are reported, in the order given.
  std::vector<std::int32_t> WatchUnits;
  // Every this many ticks the watched units' positions are reported; 0: never.
  std::uint32_t WatchEvery = 0;
};

// Reads the arguments (after the program name) into the options; false with a message on a
// malformed or unknown argument.
bool ParseSimrunOptions(const std::vector<std::string> &arguments, TSimrunOptions &options,
                        std::string &error);

// The usage text.
const char *SimrunUsage();

} // namespace Qelvane::Simrun
