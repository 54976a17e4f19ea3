#include "core/platform/window/HeadlessWindow.h"

#include <utility>

namespace Qelvane::Platform {

namespace {

// The display a headless run pretends to have: a common desktop of today, at the refresh rate
// nearly every display offers.
constexpr DisplayMode kHeadlessDesktopMode{1920, 1080, 60};

} // namespace

HeadlessWindow::HeadlessWindow() : HeadlessWindow(DefaultDisplays()) {}

HeadlessWindow::HeadlessWindow(std::vector<DisplayDescription> displays)
    : displays_(std::move(displays)) {}

std::vector<DisplayDescription> HeadlessWindow::DefaultDisplays() {
  DisplayDescription display;
  display.name = "Headless display";
  display.bounds = ScreenRectangle{0, 0, kHeadlessDesktopMode.width, kHeadlessDesktopMode.height};
  display.desktopMode = kHeadlessDesktopMode;
  display.modes = {DisplayMode{640, 480, 60}, DisplayMode{800, 600, 60}, DisplayMode{1024, 768, 60},
                   DisplayMode{1280, 720, 60}, kHeadlessDesktopMode};
  return {display};
}

int HeadlessWindow::DisplayCount() const {
  return static_cast<int>(displays_.size());
}

bool HeadlessWindow::GetDisplay(int display, DisplayDescription &description) const {
  if (display < 0 || display >= DisplayCount()) {
    return false;
  }
  description = displays_[static_cast<std::size_t>(display)];
  return true;
}

bool HeadlessWindow::Create(std::string_view title, ScreenPoint outerTopLeft, ScreenSize clientSize,
                            std::string &reason) {
  if (created_) {
    reason = "the window already exists";
    return false;
  }
  created_ = true;
  bordered_ = true;
  title_ = title;
  outerTopLeft_ = outerTopLeft;
  clientSize_ = clientSize;
  minimised_ = false;
  return true;
}

void HeadlessWindow::Destroy() {
  created_ = false;
  focused_ = false;
}

void HeadlessWindow::Show() {
  if (created_) {
    minimised_ = false;
    focused_ = true;
  }
}

bool HeadlessWindow::Place(const WindowPlacement &placement, std::string &refusal) {
  if (!created_) {
    refusal = "the window does not exist";
    return false;
  }
  if (placement.kind == WindowPlacementKind::Normal) {
    bordered_ = true;
    outerTopLeft_ = placement.outerTopLeft;
    clientSize_ = placement.clientSize;
    return true;
  }
  DisplayDescription display;
  if (!GetDisplay(placement.display, display)) {
    refusal = "there is no display " + std::to_string(placement.display);
    return false;
  }
  ScreenSize size{display.bounds.width, display.bounds.height};
  if (placement.kind == WindowPlacementKind::FullScreen) {
    DisplayMode mode;
    if (!FindDisplayMode(display, placement.clientSize, placement.refreshRate, mode)) {
      refusal =
          MissingDisplayModeText(placement.display, placement.clientSize, placement.refreshRate);
      return false;
    }
    size = ScreenSize{mode.width, mode.height};
  }
  bordered_ = false;
  outerTopLeft_ = ScreenPoint{display.bounds.x, display.bounds.y};
  clientSize_ = size;
  return true;
}

ScreenPoint HeadlessWindow::ClientOrigin() const {
  const WindowBorders frame = Borders();
  return ScreenPoint{outerTopLeft_.x + frame.left, outerTopLeft_.y + frame.top};
}

WindowBorders HeadlessWindow::Borders() const {
  return bordered_ ? borders_ : WindowBorders{};
}

bool HeadlessWindow::SetColourCursor(const std::uint8_t *bgraPixels, ScreenSize size,
                                     ScreenPoint hotSpot) {
  if (bgraPixels == nullptr || size.width <= 0 || size.height <= 0) {
    return false;
  }
  cursorSize_ = size;
  cursorHotSpot_ = hotSpot;
  return true;
}

} // namespace Qelvane::Platform
