#pragma once
// The program's window as the engine sees it: one process-wide object, implemented per platform,
// that places the window, converts cursor positions between the desktop and the render target and
// carries the two program-wide request words. The quit request ends the frame loop and the
// front-end/battle loop; the restart request ends only the running frame loop so that the
// start-up loop runs its chosen sub-cluster next. Both words are written and taken with atomic
// exchanges, from any thread.
#include "core/math/QelVector.h"
#include "core/memory/Singleton.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TFormApplication : public Meta::TSingleton<TFormApplication, 0> {
public:
  // Window style kinds.
  static constexpr std::int32_t StyleNormal = 0;     // a window with a caption
  static constexpr std::int32_t StyleBorderless = 1; // covers the monitor
  static constexpr std::int32_t StyleChild = 2;      // a child window of a host

  // Placement kinds of SetPlacement.
  static constexpr std::int32_t PlacementWindowed = 0;
  static constexpr std::int32_t PlacementFullScreen = 1;

  // Both requests clear, normal style; published as the instance.
  TFormApplication() : Meta::TSingleton<TFormApplication, 0>(this) {}
  ~TFormApplication() override = default;

  // Size of the client area.
  virtual void GetClientSize(std::int32_t &width, std::int32_t &height) const = 0;
  // Top-left corner of the window in its normal placement.
  virtual void GetWindowPosition(std::int32_t &x, std::int32_t &y) const = 0;
  // Places and styles the window for a display mode.
  virtual void SetPlacement(std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height, std::int32_t placementKind) = 0;
  // Shows the window and keeps the display awake.
  virtual void Show() = 0;
  // Cursor position on the desktop.
  virtual QelVector<float, 2> GetCursorPosition() const = 0;
  // Moves the cursor to a render-target point.
  virtual void SetCursorPosition(float x, float y) = 0;
  // Desktop point to render-target point and back.
  virtual QelVector<float, 2> ScreenToRender(const QelVector<float, 2> &point) const = 0;
  virtual QelVector<float, 2> RenderToScreen(const QelVector<float, 2> &point) const = 0;
  // Desktop point to a point of the unit square of the render area.
  virtual QelVector<float, 2> ScreenToNormalised(const QelVector<float, 2> &point) const = 0;
  // Whether a desktop point falls inside the render area.
  virtual bool IsInsideRenderArea(const QelVector<float, 2> &point) const = 0;
  // Whether the window has the keyboard focus.
  virtual bool HasFocus() const = 0;

  // Raises the quit request.
  void RequestQuit() { QuitRequested.exchange(1); }
  // Whether the quit request is raised.
  bool IsQuitRequested() const { return QuitRequested.load() != 0; }
  // Raises the restart (end-of-loop) request.
  void RequestRestart() { RestartRequested.exchange(1); }
  // Whether the restart request is raised.
  bool IsRestartRequested() const { return RestartRequested.load() != 0; }
  // Clears the restart request; answers whether it was raised.
  bool TakeRestartRequest() { return RestartRequested.exchange(0) != 0; }

  std::int32_t GetStyleKind() const { return StyleKind; }
  void SetStyleKind(std::int32_t kind) { StyleKind = kind; }

private:
  std::atomic<std::int32_t> QuitRequested{0};
  std::atomic<std::int32_t> RestartRequested{0};
  std::int32_t StyleKind = StyleNormal;
};

} // namespace Qelvane
