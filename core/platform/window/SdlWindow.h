// The game window over SDL's display service: an SDL window made for OpenGL drawing, placed and
// measured through SDL, with SDL's cursor, gamma ramp and event queue. Focus, minimised state and
// client size are kept by the window itself from what it asked for and from the events it pumps,
// so they stay right under window managers that answer late or not at all. One game window pumps
// the process's events.
#pragma once

#include "core/platform/window/Window.h"

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace Qelvane::Platform {

class SdlWindow final : public Window {
public:
  // Starts SDL's video when it is not up yet (Create fails when it cannot start).
  SdlWindow();
  // Destroys the window.
  ~SdlWindow() override;
  SdlWindow(const SdlWindow &) = delete;
  SdlWindow &operator=(const SdlWindow &) = delete;

  bool IsHeadless() const override { return false; }
  int DisplayCount() const override;
  bool GetDisplay(int display, DisplayDescription &description) const override;

  bool Create(std::string_view title, ScreenPoint outerTopLeft, ScreenSize clientSize,
              std::string &reason) override;
  void Destroy() override;
  bool IsCreated() const override { return window_ != nullptr; }
  void Show() override;
  bool Place(const WindowPlacement &placement, std::string &refusal) override;

  ScreenPoint OuterTopLeft() const override;
  ScreenPoint ClientOrigin() const override;
  ScreenSize ClientSize() const override { return clientSize_; }
  WindowBorders Borders() const override;
  bool HasFocus() const override { return focused_; }
  void Minimise() override;
  void Restore() override;
  bool IsMinimised() const override { return minimised_; }
  void SetTitle(std::string_view title) override;
  std::string Title() const override { return title_; }
  void DisableScreenSaver() override;

  ScreenPoint CursorPosition() const override;
  void SetCursorPosition(ScreenPoint point) override;
  void ConfineCursor(bool confined) override;
  bool IsCursorConfined() const override { return cursorConfined_; }
  void ShowCursor(bool shown) override;
  bool IsCursorShown() const override;
  bool SetColourCursor(const std::uint8_t *bgraPixels, ScreenSize size,
                       ScreenPoint hotSpot) override;

  void SetGammaRamp(const GammaRamp &ramp) override;

  void SetEventListener(WindowEventListener *listener) override { listener_ = listener; }
  void PumpEvents() override;
  void *NativeWindow() const override { return window_; }

private:
  // Keeps the window's own state up to date with one event of the queue.
  void Track(const SDL_Event &event);
  // Re-reads the client size from SDL after a change it made.
  void RefreshClientSize();

  SDL_Window *window_ = nullptr;
  SDL_Cursor *cursor_ = nullptr; // the colour cursor in use, null for the system's
  WindowEventListener *listener_ = nullptr;
  std::string title_;
  ScreenSize clientSize_;
  bool focused_ = false;
  bool minimised_ = false;
  bool cursorConfined_ = false;
};

} // namespace Qelvane::Platform
