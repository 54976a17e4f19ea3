// A GL context without any surface, through EGL on Mesa's surfaceless platform: it needs no
// display server, so a run without a window and the GL tests draw into framebuffers of their own
// with it. Every such context shares one EGL display, set up with the first context and kept to
// the process's end.
#pragma once

#include "core/platform/gl/GlContext.h"

namespace Qelvane::Platform {

// Makes a surfaceless context, current on the calling thread; null with a reason naming the EGL
// error when it cannot be made.
std::unique_ptr<GlContext> CreateHeadlessGlContext(const GlContextOptions &options,
                                                   std::string &reason);

} // namespace Qelvane::Platform
