#include "core/platform/window/Display.h"

namespace Qelvane::Platform {

bool FindDisplayMode(const DisplayDescription &display, ScreenSize size, int refreshRate,
                     DisplayMode &found) {
  bool any = false;
  for (const DisplayMode &mode : display.modes) {
    if (mode.width != size.width || mode.height != size.height) {
      continue;
    }
    if (refreshRate != 0 ? mode.refreshRate == refreshRate
                         : (!any || mode.refreshRate > found.refreshRate)) {
      found = mode;
      any = true;
      if (refreshRate != 0) {
        break;
      }
    }
  }
  return any;
}

std::string MissingDisplayModeText(int display, ScreenSize size, int refreshRate) {
  std::string text = "display " + std::to_string(display) + " offers no mode " +
                     std::to_string(size.width) + "x" + std::to_string(size.height);
  if (refreshRate != 0) {
    text += " at " + std::to_string(refreshRate) + " Hz";
  }
  return text;
}

} // namespace Qelvane::Platform
