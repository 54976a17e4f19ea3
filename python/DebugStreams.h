// Script streams. TWrapperQelDebug replaces the interpreter's standard output and error streams
// and stands behind the "_manager" channels (policeman_*, script_info): what scripts print there
// is checked (it must be text that encodes as UTF-8) and dropped, so script output never reaches
// the player. TWrapperStdStream writes script text to one of the engine's narrow output streams;
// nothing creates one at start, tools and tests do.
#pragma once

#include "python/PythonApi.h"

#include <cstdint>
#include <iosfwd>

namespace Qelvane::Python {

// Tag of the streams that replace sys.stdout, sys.stderr and their originals.
inline constexpr std::uint32_t kStandardStreamTag = 0x04E066FF;

// A new TWrapperQelDebug with its tag (a new reference), or null with the error set.
PyObject *NewDebugStream(std::uint32_t tag);
// The tag of a TWrapperQelDebug; 0 for any other object.
std::uint32_t GetDebugStreamTag(PyObject *stream);
// Sets "stdout", "stderr", "__stdout__" and "__stderr__" of sys to new debug streams; false with
// the error set when one cannot be made.
bool ReplaceStandardStreams();

// A new TWrapperStdStream over the engine stream (not owned; it must outlive the script object),
// or null with the error set.
PyObject *NewStdStreamWrapper(std::ostream &stream);

} // namespace Qelvane::Python
