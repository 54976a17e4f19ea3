#include "core/platform/window/SdlVideo.h"

#include "core/platform/ClipboardWriter.h"
#include "core/platform/System.h"

#include <SDL.h>

#include <atomic>
#include <string>

namespace Qelvane::Platform {

namespace {

// SDL's clipboard wants a terminated text; it answers 0 on success.
class SdlClipboardWriter final : public ClipboardWriter {
public:
  int PutText(std::string_view text) override {
    const std::string terminated(text);
    return SDL_SetClipboardText(terminated.c_str()) == 0 ? 1 : 0;
  }
};

std::atomic<bool> gSdlVideoStarted{false};

bool StartOnce() {
  if (!HasDisplayServer()) {
    return false;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL's X11 driver reads the class of the windows it makes from the environment.
  SetEnvironmentVariable("SDL_VIDEO_X11_WMCLASS", kGameWindowClass);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  // Lives as long as the video it writes through: to the process's end.
  static SdlClipboardWriter writer;
  SetClipboardWriter(&writer);
  gSdlVideoStarted.store(true, std::memory_order_release);
  return true;
}

} // namespace

bool HasDisplayServer() {
  return !GetEnvironmentVariable("DISPLAY").empty() ||
         !GetEnvironmentVariable("WAYLAND_DISPLAY").empty() ||
         !GetEnvironmentVariable("SDL_VIDEODRIVER").empty();
}

bool StartSdlVideo() {
  static const bool started = StartOnce();
  return started;
}

bool IsSdlVideoStarted() {
  return gSdlVideoStarted.load(std::memory_order_acquire);
}

} // namespace Qelvane::Platform
