#include "core/platform/window/Window.h"

#include "core/platform/window/HeadlessWindow.h"
#include "core/platform/window/SdlVideo.h"
#include "core/platform/window/SdlWindow.h"

namespace Qelvane::Platform {

std::unique_ptr<Window> Window::Open() {
  if (StartSdlVideo()) {
    return std::make_unique<SdlWindow>();
  }
  return std::make_unique<HeadlessWindow>();
}

} // namespace Qelvane::Platform
