// The game's window as the rest of the engine reaches it: the displays it may go on, its creation,
// placement (a normal window, a borderless window over a display, full screen in a display mode,
// or full screen at the desktop's size), its metrics, the cursor, the gamma ramp and the event
// pump. Two implementations share this interface: the window of the SDL display service, and a
// headless twin that only stores what it is told, taken when no display server can be reached
// (continuous integration) and by tests that inject window metrics. All calls belong to the
// thread that pumps the events, the main thread.
#pragma once

#include "core/platform/window/Display.h"
#include "core/platform/window/ScreenGeometry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Qelvane::Platform {

class WindowEventListener;

// How a window is placed.
enum class WindowPlacementKind {
  Normal,                // a window with borders and a caption, its outer top-left at (x, y)
  BorderlessOverDisplay, // a window without borders covering the display
  FullScreen,            // the display switched to a mode of (width, height, refresh rate)
  DesktopFullScreen,     // full screen over the display at its desktop mode
};

// A placement request.
struct WindowPlacement {
  WindowPlacementKind kind = WindowPlacementKind::Normal;
  ScreenPoint outerTopLeft; // Normal: where the window's outer top-left corner goes
  ScreenSize clientSize;    // Normal: the client area's size; FullScreen: the mode's size
  int display = 0;          // the display of the other kinds
  int refreshRate = 0;      // FullScreen: Hz, 0 for any rate the display offers at that size
};

// The thickness of a window's frame around its client area, in pixels.
struct WindowBorders {
  int left = 0;
  int top = 0; // the caption included
  int right = 0;
  int bottom = 0;
  bool operator==(const WindowBorders &) const = default;
};

// Entries of one gamma ramp channel.
constexpr int kGammaRampSize = 256;

// A gamma ramp: 256 entries per channel, 0 to 65535.
struct GammaRamp {
  std::array<std::uint16_t, kGammaRampSize> red{};
  std::array<std::uint16_t, kGammaRampSize> green{};
  std::array<std::uint16_t, kGammaRampSize> blue{};
  bool operator==(const GammaRamp &) const = default;
};

class Window {
public:
  virtual ~Window() = default;

  // The window of the SDL display service when its video starts; otherwise (no display server) a
  // headless window over the default displays, and the program goes on without a window.
  static std::unique_ptr<Window> Open();

  // True for the headless twin, which shows nothing.
  virtual bool IsHeadless() const = 0;

  // --- Displays ---
  // Number of displays (0 when none can be listed).
  virtual int DisplayCount() const = 0;
  // The display's description; false for a display that does not exist.
  virtual bool GetDisplay(int display, DisplayDescription &description) const = 0;

  // --- Life ---
  // Creates the window, hidden, with its outer top-left at the point and a client area of the
  // size. False with the reason (the platform's text) when it cannot be made or already exists.
  virtual bool Create(std::string_view title, ScreenPoint outerTopLeft, ScreenSize clientSize,
                      std::string &reason) = 0;
  // Destroys the window (nothing when none exists).
  virtual void Destroy() = 0;
  // True between Create and Destroy.
  virtual bool IsCreated() const = 0;
  // Shows the window (restoring it when minimised) and gives it the input focus.
  virtual void Show() = 0;
  // Places the window; false with the refusal's text when the platform or the display refuses.
  virtual bool Place(const WindowPlacement &placement, std::string &refusal) = 0;

  // --- Metrics ---
  // The outer top-left corner on the desktop.
  virtual ScreenPoint OuterTopLeft() const = 0;
  // The client area's top-left corner on the desktop.
  virtual ScreenPoint ClientOrigin() const = 0;
  // The client area's size.
  virtual ScreenSize ClientSize() const = 0;
  // The frame around the client area (0 for a borderless or full-screen window).
  virtual WindowBorders Borders() const = 0;
  // True while the window has the input focus.
  virtual bool HasFocus() const = 0;
  // Minimises the window.
  virtual void Minimise() = 0;
  // Restores a minimised window.
  virtual void Restore() = 0;
  // True while the window is minimised.
  virtual bool IsMinimised() const = 0;
  // Sets the caption's text (UTF-8).
  virtual void SetTitle(std::string_view title) = 0;
  // The caption's text (UTF-8).
  virtual std::string Title() const = 0;
  // Keeps the screen saver and the display's power saving off while the program runs.
  virtual void DisableScreenSaver() = 0;

  // --- Cursor ---
  // The cursor's position in desktop pixels.
  virtual ScreenPoint CursorPosition() const = 0;
  // Moves the cursor to a point in desktop pixels.
  virtual void SetCursorPosition(ScreenPoint point) = 0;
  // Keeps the cursor inside the client area (true) or lets it go (false).
  virtual void ConfineCursor(bool confined) = 0;
  // True while the cursor is kept inside the client area.
  virtual bool IsCursorConfined() const = 0;
  // Shows or hides the cursor over the window.
  virtual void ShowCursor(bool shown) = 0;
  // True while the cursor is shown.
  virtual bool IsCursorShown() const = 0;
  // Makes the cursor a colour picture: width × height pixels of 4 bytes in the order blue, green,
  // red, alpha, rows top to bottom, with its hot spot; false when the platform refuses it.
  virtual bool SetColourCursor(const std::uint8_t *bgraPixels, ScreenSize size,
                               ScreenPoint hotSpot) = 0;

  // --- Gamma ---
  // Sets the display's gamma ramp; a refusal (no support, a window not full screen) is ignored.
  virtual void SetGammaRamp(const GammaRamp &ramp) = 0;

  // --- Events ---
  // Installs the one listener of the window system's events (null for none).
  virtual void SetEventListener(WindowEventListener *listener) = 0;
  // Takes every pending event of the window system, updates the window's state from them and
  // hands each to the listener.
  virtual void PumpEvents() = 0;

  // The window system's own window (an SDL_Window), null for the headless twin or before
  // Create; what GL contexts are made on.
  virtual void *NativeWindow() const = 0;
};

} // namespace Qelvane::Platform
