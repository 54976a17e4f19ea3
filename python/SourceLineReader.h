// Reads one line of a script's source for error reports. The file is named as the compiled code
// names it (alias before the colon, path after) and read through the virtual file system. The
// first line end of the file fixes its convention (line feed, carriage return and line feed, or
// carriage return alone); only that convention ends lines afterwards. A last line that no line
// end closes is never given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Qelvane::Python {

// The text of line `line` (1-based) of the bytes, without its end marker; none when the line has
// no end marker, lies beyond the last one or is below 1.
std::optional<std::string_view> FindSourceLine(std::string_view bytes, long line);

// The line of the file named by the text; none when the file cannot be read or has no such line.
std::optional<std::string> ReadSourceLine(const char *fileName, long line);

} // namespace Qelvane::Python
