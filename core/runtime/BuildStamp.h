// The build's identity: source revision, branch and additional version text. The executable
// carries fixed-width text records that the build overwrites in the finished file (see
// scripts/stamp-build.py); the program parses them once at run time. The revision names the build
// in assertion and crash reports, replays, saved games and the network version check.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane {

// The revision number, parsed once; 0 when the executable was not stamped.
std::uint32_t GetBuildRevision();
// The branch path, parsed once; "Malformed branch name!" when not stamped.
const char *GetBranchName();
// The additional version text, parsed once (empty when not stamped).
const char *GetVersionAdditionalInfo();
// The four version words {12, 8, 1, revision}, built once.
const std::uint32_t *GetVersionNumbers();
// The version as shown to players, "v.%1.%2.%3.%4" with the first three numbers on two digits
// ("v.12.08.01.1234"). Writes at most size - 1 characters and a NUL.
void FormatVersionText(char *buffer, std::size_t size);

namespace Detail {
// Parsers of one stamp record (marker, content, marker), shared by the getters and the tests.
// Revision: the content read with "%u"; 0 when that fails.
std::uint32_t ParseRevisionStamp(const char *record);
// Branch: spaces skipped, then up to the next '#'; a '#' right away gives "Malformed branch
// name!". Writes at most `size` - 1 characters and a NUL.
void ParseBranchStamp(const char *record, char *out, std::size_t size);
// Additional text: spaces skipped, then up to the next '#'.
void ParseAdditionalInfoStamp(const char *record, char *out, std::size_t size);
} // namespace Detail

} // namespace Qelvane
