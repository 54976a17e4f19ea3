// Reads the program's command line into the start settings. Arguments are visited from the second
// on; one starting with '+' is a store option ("connect_lobby" and a 64-bit number), one starting
// with '-' or '/' a program option ("gamename", "mapid", "ialevel", "optionfile",
// "benchmarkfile", "quitaftermap", "replay", "ignoresteamcloudfiles", in any case). Anything else
// is skipped (a launcher may add options of its own) and named on the standard error, and a value
// that does not read is dropped: the command line never stops the start. Before all that, the
// entry answers "--help" and "--version" without starting anything.
#pragma once

#include "application/process/StartupSettings.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <array>
#include <string>
#include <vector>

namespace Qelvane {

// An argument the reader skipped: one it does not know (or a value that did not read, then
// visited on its own), or an option that needs a value given last.
struct TSkippedArgument {
  std::string Text;
  bool MissingValue = false;
};

// Reads the arguments (UTF-8, the program first) into the settings; the replay file, when given,
// goes into ReplayFile. A quit-after-map request stays set only with a map to start. The skipped
// arguments are added to skipped when given.
void ParseCommandLineArguments(const std::vector<std::string> &arguments,
                               TStartupSettings &settings,
                               std::vector<TSkippedArgument> *skipped = nullptr);

// What the command line asks before anything starts.
enum class ECommandLineRequest {
  Start,   // the game
  Help,    // "--help": the usage
  Version, // "--version": the version line
};
// The first of "--help" and "--version" among the arguments (the program first), else Start.
ECommandLineRequest FindCommandLineRequest(const std::vector<std::string> &arguments);
// The usage text: the options the program reads, one a line.
const char *GetCommandLineUsage();
// The line the entry writes to the standard error for a skipped argument (with its new line).
std::string DescribeSkippedArgument(const TSkippedArgument &skipped);

// The entry's reader: the process's own arguments into the process-wide settings, the game name
// into gameName and the replay file into the replay mode object (when the core is started), each
// skipped argument named on the standard error. The bootstrap file list is left as it is.
void ParseCommandLine(evector<TFileName> &bootstrapFiles, TQelString<char> &gameName);
// The same over given arguments (the program first).
void ParseCommandLine(evector<TFileName> &bootstrapFiles, TQelString<char> &gameName,
                      const std::vector<std::string> &arguments);

// The map-identifier reader: white space is skipped before every character; '{', 16 bytes of two
// hexadecimal digits each (high digit first) with one '-' after the bytes at positions 3, 5, 7 and
// 9, then '}'. Characters after the closing brace are not looked at. False (bytes undefined) on
// any other character or an early end.
bool ReadMapIdentifier(const std::u16string &text, std::array<std::uint8_t, 16> &bytes);

} // namespace Qelvane
