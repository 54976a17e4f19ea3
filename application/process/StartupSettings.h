// The start settings the program's command line gives: a map to start directly, the computer
// opponents' level, an options file, a benchmark file, a replay to play, whether to quit after the
// map, whether to ignore the store's cloud copies, a lobby to join, and the directory manager's
// mode. The command-line reader writes them once on the main thread before the engine starts; the
// start-up steps and the game read them afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Qelvane {

// Room of the options-file and benchmark-file paths, terminating zero included: a path is kept
// only when its length plus one is less than this, so at most 258 characters.
constexpr std::size_t kStartupPathBufferSize = 260;

struct TStartupSettings {
  // Value of "gamename"; read by nothing (the game is fixed), kept for the entry's clean-up.
  std::string GameName;
  // The map identifier's 16 bytes in the order they are written in its text; all zero for none.
  std::array<std::uint8_t, 16> MapToStart{};
  // The computer opponents' level.
  std::int32_t AILevel = 2;
  // Paths of at most 258 characters; empty for none.
  std::string OptionsFile;
  std::string BenchmarkFile;
  // Leaving the battle ends the program; only kept when a map to start is given.
  bool QuitAfterMap = false;
  // The replay to play; empty for none (a replay run is one with a replay file).
  std::string ReplayFile;
  // The directory manager's mode: 0, or 3 for a replay run.
  std::int32_t DirectoryManagerMode = 0;
  // Loads never take the store's remote-storage copy of a file.
  bool IgnoreStoreCloudFiles = false;
  // The store lobby to join; 0 for none.
  std::uint64_t LobbyToJoin = 0;

  // True when a map to start is given (any byte non-zero).
  bool HasMapToStart() const;
};

// The process-wide settings (main thread: written at start, read afterwards).
TStartupSettings &GetStartupSettings();

} // namespace Qelvane
