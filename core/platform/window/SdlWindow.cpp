#include "core/platform/window/SdlWindow.h"

#include "core/platform/window/SdlVideo.h"
#include "core/platform/window/WindowEventListener.h"

#include <SDL.h>

#include <algorithm>

namespace Qelvane::Platform {

namespace {

// The back buffer the engine draws its frames into: 8 bits of red, green and blue, no alpha (the
// frame is never blended with the desktop), no depth or stencil (the engine makes its own depth
// surfaces), and a front buffer to swap with.
constexpr int kBackBufferChannelBits = 8;

void AskForTheBackBuffer() {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, kBackBufferChannelBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, kBackBufferChannelBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, kBackBufferChannelBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

std::string SdlFailure(const char *call) {
  return std::string(call) + " failed: " + SDL_GetError();
}

} // namespace

SdlWindow::SdlWindow() {
  StartSdlVideo();
}

SdlWindow::~SdlWindow() {
  Destroy();
  if (cursor_ != nullptr) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(cursor_);
  }
}

int SdlWindow::DisplayCount() const {
  return IsSdlVideoStarted() ? std::max(SDL_GetNumVideoDisplays(), 0) : 0;
}

bool SdlWindow::GetDisplay(int display, DisplayDescription &description) const {
  if (display < 0 || display >= DisplayCount()) {
    return false;
  }
  SDL_Rect bounds;
  SDL_DisplayMode desktop;
  if (SDL_GetDisplayBounds(display, &bounds) != 0 ||
      SDL_GetDesktopDisplayMode(display, &desktop) != 0) {
    return false;
  }
  const char *name = SDL_GetDisplayName(display);
  description.name = name != nullptr ? name : "";
  description.bounds = ScreenRectangle{bounds.x, bounds.y, bounds.w, bounds.h};
  description.desktopMode = DisplayMode{desktop.w, desktop.h, desktop.refresh_rate};
  description.modes.clear();
  // SDL lists a size once per pixel format; the engine's modes are sizes and rates.
  const int count = SDL_GetNumDisplayModes(display);
  for (int index = 0; index < count; ++index) {
    SDL_DisplayMode sdlMode;
    if (SDL_GetDisplayMode(display, index, &sdlMode) != 0) {
      continue;
    }
    const DisplayMode mode{sdlMode.w, sdlMode.h, sdlMode.refresh_rate};
    if (std::find(description.modes.begin(), description.modes.end(), mode) ==
        description.modes.end()) {
      description.modes.push_back(mode);
    }
  }
  return true;
}

bool SdlWindow::Create(std::string_view title, ScreenPoint outerTopLeft, ScreenSize clientSize,
                       std::string &reason) {
  if (window_ != nullptr) {
    reason = "the window already exists";
    return false;
  }
  if (!IsSdlVideoStarted()) {
    reason = "SDL video could not start";
    return false;
  }
  AskForTheBackBuffer();
  title_ = title;
  // A window not yet shown has no frame: it is made at the point and moved by its frame later.
  window_ = SDL_CreateWindow(title_.c_str(), outerTopLeft.x, outerTopLeft.y, clientSize.width,
                             clientSize.height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    reason = SdlFailure("SDL_CreateWindow");
    return false;
  }
  const Uint32 flags = SDL_GetWindowFlags(window_);
  focused_ = (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
  minimised_ = (flags & SDL_WINDOW_MINIMIZED) != 0;
  if (cursorConfined_) {
    SDL_SetWindowMouseGrab(window_, SDL_TRUE);
  }
  RefreshClientSize();
  return true;
}

void SdlWindow::Destroy() {
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    focused_ = false;
    minimised_ = false;
    clientSize_ = ScreenSize{};
  }
}

void SdlWindow::Show() {
  if (window_ == nullptr) {
    return;
  }
  SDL_ShowWindow(window_);
  if (minimised_) {
    Restore();
  }
  SDL_RaiseWindow(window_);
}

bool SdlWindow::Place(const WindowPlacement &placement, std::string &refusal) {
  if (window_ == nullptr) {
    refusal = "the window does not exist";
    return false;
  }
  if (placement.kind == WindowPlacementKind::Normal) {
    if (SDL_SetWindowFullscreen(window_, 0) != 0) {
      refusal = SdlFailure("SDL_SetWindowFullscreen");
      return false;
    }
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, placement.clientSize.width, placement.clientSize.height);
    // SDL places the client area; the request is for the frame's corner.
    const WindowBorders frame = Borders();
    SDL_SetWindowPosition(window_, placement.outerTopLeft.x + frame.left,
                          placement.outerTopLeft.y + frame.top);
    RefreshClientSize();
    return true;
  }
  DisplayDescription display;
  if (!GetDisplay(placement.display, display)) {
    refusal = "there is no display " + std::to_string(placement.display);
    return false;
  }
  SDL_SetWindowPosition(window_, display.bounds.x, display.bounds.y);
  switch (placement.kind) {
  case WindowPlacementKind::BorderlessOverDisplay:
    if (SDL_SetWindowFullscreen(window_, 0) != 0) {
      refusal = SdlFailure("SDL_SetWindowFullscreen");
      return false;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowSize(window_, display.bounds.width, display.bounds.height);
    SDL_SetWindowPosition(window_, display.bounds.x, display.bounds.y);
    break;
  case WindowPlacementKind::FullScreen: {
    DisplayMode mode;
    if (!FindDisplayMode(display, placement.clientSize, placement.refreshRate, mode)) {
      refusal =
          MissingDisplayModeText(placement.display, placement.clientSize, placement.refreshRate);
      return false;
    }
    SDL_DisplayMode sdlMode{};
    sdlMode.w = mode.width;
    sdlMode.h = mode.height;
    sdlMode.refresh_rate = mode.refreshRate;
    if (SDL_SetWindowDisplayMode(window_, &sdlMode) != 0) {
      refusal = SdlFailure("SDL_SetWindowDisplayMode");
      return false;
    }
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
      refusal = SdlFailure("SDL_SetWindowFullscreen");
      return false;
    }
    break;
  }
  default:
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      refusal = SdlFailure("SDL_SetWindowFullscreen");
      return false;
    }
    break;
  }
  RefreshClientSize();
  return true;
}

ScreenPoint SdlWindow::OuterTopLeft() const {
  const ScreenPoint origin = ClientOrigin();
  const WindowBorders frame = Borders();
  return ScreenPoint{origin.x - frame.left, origin.y - frame.top};
}

ScreenPoint SdlWindow::ClientOrigin() const {
  ScreenPoint origin;
  if (window_ != nullptr) {
    SDL_GetWindowPosition(window_, &origin.x, &origin.y);
  }
  return origin;
}

WindowBorders SdlWindow::Borders() const {
  WindowBorders frame;
  // Without a window manager there is no frame, and SDL says it cannot tell.
  if (window_ == nullptr || SDL_GetWindowBordersSize(window_, &frame.top, &frame.left,
                                                     &frame.bottom, &frame.right) != 0) {
    return WindowBorders{};
  }
  return frame;
}

void SdlWindow::Minimise() {
  if (window_ != nullptr) {
    SDL_MinimizeWindow(window_);
    minimised_ = true;
  }
}

void SdlWindow::Restore() {
  if (window_ != nullptr) {
    SDL_RestoreWindow(window_);
    minimised_ = false;
  }
}

void SdlWindow::SetTitle(std::string_view title) {
  title_ = title;
  if (window_ != nullptr) {
    SDL_SetWindowTitle(window_, title_.c_str());
  }
}

void SdlWindow::DisableScreenSaver() {
  SDL_DisableScreenSaver();
}

ScreenPoint SdlWindow::CursorPosition() const {
  ScreenPoint point;
  if (IsSdlVideoStarted()) {
    SDL_GetGlobalMouseState(&point.x, &point.y);
  }
  return point;
}

void SdlWindow::SetCursorPosition(ScreenPoint point) {
  if (IsSdlVideoStarted()) {
    SDL_WarpMouseGlobal(point.x, point.y);
  }
}

void SdlWindow::ConfineCursor(bool confined) {
  cursorConfined_ = confined;
  if (window_ != nullptr) {
    SDL_SetWindowMouseGrab(window_, confined ? SDL_TRUE : SDL_FALSE);
  }
}

void SdlWindow::ShowCursor(bool shown) {
  if (IsSdlVideoStarted()) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  }
}

bool SdlWindow::IsCursorShown() const {
  return IsSdlVideoStarted() && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

bool SdlWindow::SetColourCursor(const std::uint8_t *bgraPixels, ScreenSize size,
                                ScreenPoint hotSpot) {
  if (!IsSdlVideoStarted() || bgraPixels == nullptr || size.width <= 0 || size.height <= 0) {
    return false;
  }
  constexpr int kBytesPerPixel = 4;
  // SDL only reads the pixels while it makes the cursor.
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t *>(bgraPixels), size.width, size.height, 8 * kBytesPerPixel,
      size.width * kBytesPerPixel, SDL_PIXELFORMAT_BGRA32);
  if (surface == nullptr) {
    return false;
  }
  SDL_Cursor *cursor = SDL_CreateColorCursor(surface, hotSpot.x, hotSpot.y);
  SDL_FreeSurface(surface);
  if (cursor == nullptr) {
    return false;
  }
  SDL_SetCursor(cursor);
  if (cursor_ != nullptr) {
    SDL_FreeCursor(cursor_);
  }
  cursor_ = cursor;
  return true;
}

void SdlWindow::SetGammaRamp(const GammaRamp &ramp) {
  if (window_ != nullptr) {
    // Windowed modes and many drivers refuse; the picture is then shown without the ramp.
    SDL_SetWindowGammaRamp(window_, ramp.red.data(), ramp.green.data(), ramp.blue.data());
  }
}

void SdlWindow::PumpEvents() {
  if (!IsSdlVideoStarted()) {
    return;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    Track(event);
    if (listener_ != nullptr) {
      listener_->OnWindowSystemEvent(event);
    }
  }
}

void SdlWindow::Track(const SDL_Event &event) {
  if (window_ == nullptr || event.type != SDL_WINDOWEVENT ||
      event.window.windowID != SDL_GetWindowID(window_)) {
    return;
  }
  switch (event.window.event) {
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    focused_ = true;
    break;
  case SDL_WINDOWEVENT_FOCUS_LOST:
    focused_ = false;
    break;
  case SDL_WINDOWEVENT_MINIMIZED:
    minimised_ = true;
    break;
  case SDL_WINDOWEVENT_RESTORED:
  case SDL_WINDOWEVENT_MAXIMIZED:
    minimised_ = false;
    break;
  case SDL_WINDOWEVENT_SIZE_CHANGED:
    clientSize_ = ScreenSize{event.window.data1, event.window.data2};
    break;
  default:
    break;
  }
}

void SdlWindow::RefreshClientSize() {
  SDL_GetWindowSize(window_, &clientSize_.width, &clientSize_.height);
}

} // namespace Qelvane::Platform
