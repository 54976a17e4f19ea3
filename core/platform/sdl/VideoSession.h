// The process's connection to the window system, shared by the splash window and the message
// boxes. It is made once, by the first window that needs it, and kept until the process ends: the
// game's own window comes after the splash screen, and the window system's libraries keep state
// of their own that only lives as long as they stay loaded.
#pragma once

namespace Qelvane::Platform {

// True when the environment names a display server (DISPLAY or WAYLAND_DISPLAY); without one
// there is nothing to show on, and starting the video layer would only complain on the terminal.
bool HasDisplayServer();
// Starts the video layer once; false without a display server or when it cannot start.
bool StartVideo();
// True once StartVideo has succeeded.
bool IsVideoStarted();

} // namespace Qelvane::Platform
