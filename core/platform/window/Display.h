// What a window can learn of the displays it may show on: each display's name, where it lies on
// the desktop, its desktop mode and the modes it offers for full screen. The game's application
// object builds its adapter list and mode lists from these.
#pragma once

#include "core/platform/window/ScreenGeometry.h"

#include <string>
#include <vector>

namespace Qelvane::Platform {

// One display mode: a size in pixels and a refresh rate.
struct DisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0; // Hz; 0 when the display does not say
  bool operator==(const DisplayMode &) const = default;
};

// Everything known of one display.
struct DisplayDescription {
  std::string name;               // UTF-8
  ScreenRectangle bounds;         // where the display lies on the desktop
  DisplayMode desktopMode;        // the mode the desktop runs in
  std::vector<DisplayMode> modes; // the full-screen modes it offers
};

// The display's mode of that size and refresh rate (0: the highest rate offered at that size);
// false when it offers none.
bool FindDisplayMode(const DisplayDescription &display, ScreenSize size, int refreshRate,
                     DisplayMode &found);

// The refusal of a full-screen request the display offers no mode for.
std::string MissingDisplayModeText(int display, ScreenSize size, int refreshRate);

} // namespace Qelvane::Platform
