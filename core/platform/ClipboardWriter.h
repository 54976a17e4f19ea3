// The seam through which the engine's clipboard copies reach the window system. Without a writer
// installed (no display, as on a server or in continuous integration) there is no clipboard and
// every copy answers the failure value; the display service installs its writer when its video
// starts, so the core's copy functions never link the window system themselves.
#pragma once

#include <string_view>

namespace Qelvane::Platform {

class ClipboardWriter {
public:
  virtual ~ClipboardWriter() = default;
  // Puts the UTF-8 text on the clipboard; non-zero when it is there, 0 when it could not be put.
  virtual int PutText(std::string_view text) = 0;
};

// Installs the writer (null for none) and returns the previous one. The writer must outlive its
// installation.
ClipboardWriter *SetClipboardWriter(ClipboardWriter *writer);

// Puts the UTF-8 text on the clipboard through the installed writer; 0 when none is installed or
// it failed, else its non-zero answer.
int PutTextOnClipboard(std::string_view text);

} // namespace Qelvane::Platform
