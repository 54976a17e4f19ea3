// Reads the program's command line into the start settings. Arguments are visited from the second
// on; one starting with '+' is a store option ("connect_lobby" and a 64-bit number), one starting
// with '-' or '/' a program option ("gamename", "mapid", "ialevel", "optionfile",
// "benchmarkfile", "quitaftermap", "replay", "ignoresteamcloudfiles", in any case). Anything else
// is skipped, and a value that does not read is dropped: the command line never stops the start.
#pragma once

#include "application/process/StartupSettings.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <array>
#include <string>
#include <vector>

namespace Qelvane {

// Reads the arguments (UTF-8, the program first) into the settings; the replay file, when given,
// goes into ReplayFile. A quit-after-map request stays set only with a map to start.
void ParseCommandLineArguments(const std::vector<std::string> &arguments,
                               TStartupSettings &settings);

// The entry's reader: the process's own arguments into the process-wide settings, the game name
// into gameName and the replay file into the replay mode object (when the core is started). The
// bootstrap file list is left as it is.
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
