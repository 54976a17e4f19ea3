// The window of a run without a display server, and the tests' window: it shows nothing and uses
// no window system, but keeps everything it is told (placement, cursor, focus, minimised state,
// title, gamma ramp) and answers from it, over displays given as a description. Tests set its
// border sizes and focus to inject the window metrics a real window system would report.
#pragma once

#include "core/platform/window/Window.h"

namespace Qelvane::Platform {

class HeadlessWindow final : public Window {
public:
  // Over the default displays (DefaultDisplays).
  HeadlessWindow();
  // Over the given displays, listed in that order.
  explicit HeadlessWindow(std::vector<DisplayDescription> displays);

  // One display at (0, 0) with a 1920 × 1080 desktop at 60 Hz, offering 640 × 480, 800 × 600,
  // 1024 × 768, 1280 × 720 and 1920 × 1080 at 60 Hz.
  static std::vector<DisplayDescription> DefaultDisplays();

  // Sets the frame a normal window reports (all 0 unless a test sets them).
  void SetBorders(const WindowBorders &borders) { borders_ = borders; }
  // Gives or takes the input focus, as the window system would.
  void SetFocus(bool focused) { focused_ = focused; }
  // The last gamma ramp set (all zero before any).
  const GammaRamp &LastGammaRamp() const { return gammaRamp_; }
  // True once the screen saver was switched off.
  bool IsScreenSaverDisabled() const { return screenSaverDisabled_; }
  // The last colour cursor's size and hot spot (zero before any).
  ScreenSize CursorImageSize() const { return cursorSize_; }
  ScreenPoint CursorHotSpot() const { return cursorHotSpot_; }

  bool IsHeadless() const override { return true; }
  int DisplayCount() const override;
  bool GetDisplay(int display, DisplayDescription &description) const override;

  bool Create(std::string_view title, ScreenPoint outerTopLeft, ScreenSize clientSize,
              std::string &reason) override;
  void Destroy() override;
  bool IsCreated() const override { return created_; }
  void Show() override;
  bool Place(const WindowPlacement &placement, std::string &refusal) override;

  ScreenPoint OuterTopLeft() const override { return outerTopLeft_; }
  ScreenPoint ClientOrigin() const override;
  ScreenSize ClientSize() const override { return clientSize_; }
  WindowBorders Borders() const override;
  bool HasFocus() const override { return focused_; }
  void Minimise() override { minimised_ = true; }
  void Restore() override { minimised_ = false; }
  bool IsMinimised() const override { return minimised_; }
  void SetTitle(std::string_view title) override { title_ = title; }
  std::string Title() const override { return title_; }
  void DisableScreenSaver() override { screenSaverDisabled_ = true; }

  ScreenPoint CursorPosition() const override { return cursor_; }
  void SetCursorPosition(ScreenPoint point) override { cursor_ = point; }
  void ConfineCursor(bool confined) override { cursorConfined_ = confined; }
  bool IsCursorConfined() const override { return cursorConfined_; }
  void ShowCursor(bool shown) override { cursorShown_ = shown; }
  bool IsCursorShown() const override { return cursorShown_; }
  bool SetColourCursor(const std::uint8_t *bgraPixels, ScreenSize size,
                       ScreenPoint hotSpot) override;

  void SetGammaRamp(const GammaRamp &ramp) override { gammaRamp_ = ramp; }

  void SetEventListener(WindowEventListener *) override {}
  // A headless window receives no events.
  void PumpEvents() override {}
  void *NativeWindow() const override { return nullptr; }

private:
  std::vector<DisplayDescription> displays_;
  bool created_ = false;
  bool bordered_ = true; // false while borderless or full screen
  ScreenPoint outerTopLeft_;
  ScreenSize clientSize_;
  WindowBorders borders_;
  bool focused_ = false;
  bool minimised_ = false;
  std::string title_;
  bool screenSaverDisabled_ = false;
  ScreenPoint cursor_;
  bool cursorConfined_ = false;
  bool cursorShown_ = true;
  ScreenSize cursorSize_;
  ScreenPoint cursorHotSpot_;
  GammaRamp gammaRamp_;
};

} // namespace Qelvane::Platform
