// The window of the splash screen: a borderless, top-most picture without a task-bar button in
// the middle of the screen's usable area, shaped by a colour key so that pixels of exactly the
// key's colour show the desktop behind. The engine's splash screen owns one; the window exists
// only while a display is there and the window system can shape windows.
#pragma once

#include "core/platform/window/ScreenGeometry.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane::Platform {

class SplashWindow {
public:
  SplashWindow() = default;
  // Closes the window when shown.
  ~SplashWindow();
  SplashWindow(const SplashWindow &) = delete;
  SplashWindow &operator=(const SplashWindow &) = delete;

  // Reads the picture (the bytes of a BMP file) and keeps its size; false when it cannot be read.
  bool LoadPicture(const void *bitmap, std::size_t size);
  // The picture's size; 0 before a picture was read.
  int PictureWidth() const { return width_; }
  int PictureHeight() const { return height_; }

  // Shows the picture with the colour key (red, green, blue) at half of the usable area's width
  // less the picture's, and half of its height less the picture's, and paints it at once, under
  // the title. False, with nothing shown, without a picture, without a display or when the window
  // cannot be shaped.
  bool Show(const char *title, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  // Destroys the window (nothing when none is shown).
  void Close();
  // True while the window exists.
  bool IsShown() const { return window_ != nullptr; }

  // Where the window is on the screen; false when none is shown. Handles the window system's
  // pending events first.
  bool GetPlacement(ScreenRectangle &placement) const;
  // The usable area of the screen the window is on (the first screen when none is shown); false
  // without a display.
  bool GetUsableArea(ScreenRectangle &area) const;

private:
  void *picture_ = nullptr; // the decoded picture
  void *window_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

} // namespace Qelvane::Platform
