// The debugger-output channel of developer diagnostics. Text goes to standard error by default;
// a sink installed in its place (tests, a log window) receives every write instead. Writes from
// several threads never interleave within one write.
#pragma once

#include <string_view>

namespace Qelvane::Platform {

// Receiver of debug output; Write is called under the channel's lock, one call per write.
class DebugOutputSink {
public:
  virtual ~DebugOutputSink() = default;
  // Receives one write, exactly as given (no line end is added).
  virtual void Write(std::string_view text) = 0;
};

// Writes text (UTF-8) to the current sink.
void WriteDebugOutput(std::string_view text);

// Installs a sink (null restores standard error) and returns the previous one (null when it was
// standard error). The sink must outlive its installation.
DebugOutputSink *SetDebugOutputSink(DebugOutputSink *sink);

} // namespace Qelvane::Platform
