#include "core/platform/sdl/VideoSession.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace Qelvane::Platform {

namespace {

std::atomic<bool> gVideoStarted{false};

} // namespace

bool HasDisplayServer() {
  const char *x11 = std::getenv("DISPLAY");
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool StartVideo() {
  // The splash screen starts it on the main thread, a message box from any thread.
  static std::mutex lock;
  std::lock_guard<std::mutex> guard(lock);
  if (!gVideoStarted.load() && HasDisplayServer()) {
    gVideoStarted.store(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0);
  }
  return gVideoStarted.load();
}

bool IsVideoStarted() {
  return gVideoStarted.load();
}

} // namespace Qelvane::Platform
