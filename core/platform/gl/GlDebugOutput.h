// The debug context's messages: the driver's reports (KHR_debug) written to the engine's debug
// output as they happen, on the thread whose call caused them, so that a test or a log sees each
// error next to its cause.
#pragma once

#include "core/platform/gl/GlDispatch.h"

#include <string>
#include <string_view>

namespace Qelvane::Platform {

// Sends the driver's messages of the current context to the debug output, synchronously; the
// driver's notifications (the least severe kind) are left out.
void InstallGlDebugOutput(const GlDispatch &gl);

// One message as written: "GL <severity> <type> from <source> (<id>): <text>" and a line end.
std::string FormatGlDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity,
                                 std::string_view text);

} // namespace Qelvane::Platform
