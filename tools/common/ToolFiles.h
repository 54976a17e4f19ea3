// Whole-file reading and writing for the build tools (ndfc, datapack). The tools run inside the
// build, so a file is either replaced whole or left as it was: an interrupted or failed run never
// leaves a half-written output for the next build step to pick up.
#pragma once

#include <string>
#include <string_view>

namespace Qelvane::Tools {

// The file's bytes; false with a message naming the path when it cannot be read.
bool ReadWholeFile(std::string_view path, std::string &bytes, std::string &error);
// Writes the bytes beside the path and renames them over it, creating missing folders; false with
// a message naming the path when any step fails (the old file, if any, is then kept).
bool ReplaceFile(std::string_view path, std::string_view bytes, std::string &error);
// ReplaceFile unless the file already holds exactly these bytes, in which case it is left alone
// (its date too: the build then sees nothing new and reruns nothing that depends on it).
bool ReplaceFileIfDifferent(std::string_view path, std::string_view bytes, std::string &error);

} // namespace Qelvane::Tools
