// The SDL display service's start: SDL's video starts once per process and stays up until the
// process ends, shared by every window of the platform layer (the splash screen, the game window,
// the message boxes) and the user-input layer. It starts without SDL's signal handlers (the crash handler owns the
// signals) and names the X11 window class of the game's windows. Once started, the engine's
// clipboard copies go to SDL's clipboard.
#pragma once

namespace Qelvane::Platform {

// The X11 class (and instance) name of the program's windows.
inline constexpr const char *kGameWindowClass = "QelGameWindow";

// True when the environment names a display server (DISPLAY or WAYLAND_DISPLAY) or asks SDL for
// a video driver by name (its "offscreen" one, say): without either there is nothing to show on,
// and starting the video layer would only make it complain on the terminal.
bool HasDisplayServer();

// Starts SDL's video on the first call; true when it is up. Without a display server named in the
// environment (and no SDL video driver asked for by name) it is not tried and stays down.
bool StartSdlVideo();

// True once SDL's video is up.
bool IsSdlVideoStarted();

} // namespace Qelvane::Platform
