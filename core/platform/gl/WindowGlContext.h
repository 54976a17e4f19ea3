// A GL context on the game window's drawing surface, through SDL (GLX under X11): what the game
// draws its frames with when it has a window. The window must be an SDL window made for OpenGL
// drawing, as the platform's game window is.
#pragma once

#include "core/platform/gl/GlContext.h"

namespace Qelvane::Platform {

// Makes a context on the SDL window (an SDL_Window), current on the calling thread; null with a
// reason naming SDL's error when it cannot be made.
std::unique_ptr<GlContext> CreateWindowGlContext(void *sdlWindow, const GlContextOptions &options,
                                                 std::string &reason);

} // namespace Qelvane::Platform
