// The command line of ndfc, the NDF text compiler the build runs for each transaction:
//   ndfc --base-name <BaseName> --output <folder> [--namespace <$/Name/Space>]
//        [--import <catalogue>]... [--alias <mount alias>]... [--compress] <source.ndf>...
// It writes the generated binary "<folder>/GenPlovar/<BaseName>.cpp.PlovarNDFBin" (the engine's
// generated-file name for its own platform, without the "Plovar" alias) and beside it the export
// catalogue "<BaseName>.ndfnames" that later transactions import. On any error it prints every
// error "file:line:column: error: ...", writes nothing, removes outputs of an earlier run and
// answers a non-zero exit code. The reflection must be started with every class registered.
// File names in the data must use mount aliases the process knows ("Plovar" and those made known
// before, such as the game-data alias) or that --alias names; any other is an error, since the
// binary would keep "<unknown alias>" in its place.
#pragma once

#include <string>
#include <vector>

namespace Qelvane::Ndfc {

// Exit codes: success, errors in the sources, a bad command line or an unreadable file.
inline constexpr int NdfcSucceeded = 0;
inline constexpr int NdfcSourceErrors = 1;
inline constexpr int NdfcUsageError = 2;

// The catalogue written beside a transaction's binary.
inline constexpr const char *NdfcCatalogueExtension = ".ndfnames";

// Runs the command on its arguments (without the program name); messages go to errors.
int RunNdfc(const std::vector<std::string> &arguments, std::string &errors);

// The generated binary's path under the output folder, "GenPlovar/<BaseName>.cpp.PlovarNDFBin",
// and its name inside the "Plovar" mount, "GenPlovar\<BaseName>.cpp.PlovarNDFBin".
std::string NdfcBinaryPath(const std::string &outputFolder, const std::string &baseName);
std::string NdfcBinaryPackName(const std::string &baseName);
// The export catalogue's path: "<folder>/GenPlovar/<BaseName>.ndfnames".
std::string NdfcCataloguePath(const std::string &outputFolder, const std::string &baseName);

} // namespace Qelvane::Ndfc
