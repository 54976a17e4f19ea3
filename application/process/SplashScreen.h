// The splash screen: while the start-up tree loads, before the game window can draw anything, a
// borderless picture sits in the middle of the screen. The entry point shows it just before it
// starts the bootstrap (not under a debugger, not for a replay), and the start-up step that starts
// the frame loop closes it. At most one exists, held in a process-wide pointer.
#pragma once

#include "core/platform/sdl/SplashWindow.h"

#include <cstddef>
#include <cstdint>

namespace Qelvane {

class TSplashScreen {
public:
  // Reads the picture (a BMP file's bytes) and keeps the colour key (0xRRGGBB); pixels of exactly
  // that colour are transparent.
  TSplashScreen(const void *picture, std::size_t size, std::uint32_t colourKey);
  virtual ~TSplashScreen();
  TSplashScreen(const TSplashScreen &) = delete;
  TSplashScreen &operator=(const TSplashScreen &) = delete;

  // Shows the window titled "Banner", centred in the screen's usable area; false (nothing shown)
  // without a picture, without a display or when the window cannot be shaped.
  bool CreateSplashWindow();
  // Destroys the window when shown.
  void DestroySplashWindow();

  bool HasPicture() const { return Width > 0; }
  bool IsShown() const { return Window.IsShown(); }
  std::int32_t GetWidth() const { return Width; }
  std::int32_t GetHeight() const { return Height; }
  std::uint32_t GetColourKey() const { return ColourKey; }
  const Platform::SplashWindow &GetWindow() const { return Window; }

private:
  Platform::SplashWindow Window;
  std::uint32_t ColourKey;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

// The colour key of the program's picture: pure green.
constexpr std::uint32_t kSplashColourKey = 0x00FF00;

// The program's splash picture (a BMP file compiled into the program).
const unsigned char *GetSplashPicture(std::size_t &size);

// Creates the splash screen from the program's picture with the green key, keeps it in the
// process-wide pointer and shows its window.
void ShowSplashScreen();
// Destroys the window and the splash screen when one exists; otherwise does nothing.
void CloseSplashScreen();
// The current splash screen, null when none.
TSplashScreen *GetSplashScreen();

} // namespace Qelvane
