#include "core/platform/sdl/SplashWindow.h"

#include "core/platform/sdl/VideoSession.h"

#include <SDL.h>
#include <SDL_shape.h>

namespace Qelvane::Platform {

namespace {

// How long a placement query lets the window system's reports of moves and sizes arrive.
constexpr int kSettlePasses = 10;
constexpr Uint32 kSettlePassMilliseconds = 10;

SDL_Surface *Picture(void *picture) {
  return static_cast<SDL_Surface *>(picture);
}

SDL_Window *Window(void *window) {
  return static_cast<SDL_Window *>(window);
}

} // namespace

SplashWindow::~SplashWindow() {
  Close();
  if (picture_ != nullptr) {
    SDL_FreeSurface(Picture(picture_));
  }
}

bool SplashWindow::LoadPicture(const void *bitmap, std::size_t size) {
  if (picture_ != nullptr) {
    SDL_FreeSurface(Picture(picture_));
    picture_ = nullptr;
    width_ = height_ = 0;
  }
  SDL_RWops *source = SDL_RWFromConstMem(bitmap, static_cast<int>(size));
  SDL_Surface *surface = source != nullptr ? SDL_LoadBMP_RW(source, 1) : nullptr;
  if (surface == nullptr) {
    return false;
  }
  picture_ = surface;
  width_ = surface->w;
  height_ = surface->h;
  return true;
}

bool SplashWindow::Show(const char *title, std::uint8_t red, std::uint8_t green,
                        std::uint8_t blue) {
  if (picture_ == nullptr || window_ != nullptr) {
    return false;
  }
  if (!StartVideo()) {
    return false;
  }
  ScreenRectangle area;
  if (!GetUsableArea(area)) {
    Close();
    return false;
  }
  const int x = area.x + (area.width - width_) / 2;
  const int y = area.y + (area.height - height_) / 2;
  SDL_Window *window = SDL_CreateShapedWindow(
      title, static_cast<unsigned>(x), static_cast<unsigned>(y), static_cast<unsigned>(width_),
      static_cast<unsigned>(height_),
      SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
  if (window == nullptr) {
    Close();
    return false;
  }
  window_ = window;
  SDL_WindowShapeMode mode;
  mode.mode = ShapeModeColorKey;
  mode.parameters.colorKey = SDL_Color{red, green, blue, 255};
  if (SDL_SetWindowShape(window, Picture(picture_), &mode) != 0) {
    Close();
    return false;
  }
  SDL_Surface *target = SDL_GetWindowSurface(window);
  if (target != nullptr) {
    SDL_BlitSurface(Picture(picture_), nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window);
  }
  // A shaped window is made off screen and placed when its shape is set; making its drawing
  // surface sends it back there, so it is placed again last.
  SDL_SetWindowPosition(window, x, y);
  SDL_PumpEvents();
  return true;
}

void SplashWindow::Close() {
  if (window_ != nullptr) {
    SDL_DestroyWindow(Window(window_));
    window_ = nullptr;
  }
}

bool SplashWindow::GetPlacement(ScreenRectangle &placement) const {
  if (window_ == nullptr) {
    return false;
  }
  // The window system reports moves some time after they were asked for.
  for (int pass = 0; pass < kSettlePasses; ++pass) {
    SDL_PumpEvents();
    SDL_Delay(kSettlePassMilliseconds);
  }
  SDL_GetWindowPosition(Window(window_), &placement.x, &placement.y);
  SDL_GetWindowSize(Window(window_), &placement.width, &placement.height);
  return true;
}

bool SplashWindow::GetUsableArea(ScreenRectangle &area) const {
  if (!IsVideoStarted()) {
    return false;
  }
  const int display = window_ != nullptr ? SDL_GetWindowDisplayIndex(Window(window_)) : 0;
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &bounds) != 0) {
    return false;
  }
  area = ScreenRectangle{bounds.x, bounds.y, bounds.w, bounds.h};
  return true;
}

} // namespace Qelvane::Platform
