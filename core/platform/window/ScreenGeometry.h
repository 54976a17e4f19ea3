// Points, sizes and rectangles of the desktop in pixels, shared by the windows of the platform
// layer (the splash screen, the game window and its displays). The desktop spans every display;
// a display that is not the first may start at negative or large coordinates.
#pragma once

namespace Qelvane::Platform {

// A point of the desktop in pixels.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint &) const = default;
};

// A size in pixels.
struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize &) const = default;
};

// A rectangle of the desktop in pixels: its top-left corner and its size.
struct ScreenRectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenRectangle &) const = default;
};

} // namespace Qelvane::Platform
