// A GL context of the engine: OpenGL 4.1 core profile (or the version asked for), made on the
// game window's drawing surface through SDL, or with no surface at all through EGL when there is
// no window (a run without a display server, the GL tests). It carries the dispatch table its
// calls go through, answers what the driver is (version, renderer, vendor, extensions), swaps the
// window's buffers and sets the swap interval. A context belongs to the thread that made it
// current: the dispatch table checks every call against that thread. Several contexts may exist
// at once, on one window or on several threads (the device is remade by making the new context
// before deleting the old one).
#pragma once

#include "core/platform/gl/GlDispatch.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Qelvane::Platform {

class Window;

// The GL version the engine's back end is written against.
inline constexpr int kEngineGlMajorVersion = 4;
inline constexpr int kEngineGlMinorVersion = 1;

// The slowest swap: every second refresh, the slowest vertical synchronisation the engine's
// settings ask for.
inline constexpr int kMaximumSwapInterval = 2;

// What a context is asked for.
struct GlContextOptions {
  int majorVersion = kEngineGlMajorVersion;
  int minorVersion = kEngineGlMinorVersion;
  // A debug context: the driver's messages (errors, warnings, not notifications) go to the debug
  // output as they happen.
  bool debug = false;
  // Ask to be told when the context is lost (a driver reset), where the driver offers it.
  bool resetNotification = false;
};

class GlContext {
public:
  // Makes a core-profile context, current on the calling thread: on the window's drawing surface,
  // or without any surface when the window has none (the headless twin) or is null. Null, with a
  // reason naming the EGL or SDL error, when it cannot be made.
  static std::unique_ptr<GlContext> Create(Window *window, const GlContextOptions &options,
                                           std::string &reason);

  // Releases the context from the calling thread when current there; ends the process when it is
  // current on another thread (that thread would go on drawing into a deleted context).
  virtual ~GlContext();
  GlContext(const GlContext &) = delete;
  GlContext &operator=(const GlContext &) = delete;

  // The entry points of this context.
  GlDispatch &Gl() { return dispatch_; }
  const GlDispatch &Gl() const { return dispatch_; }

  // Makes the context current on the calling thread (replacing the thread's current one); false
  // when it is current on another thread or the driver refuses.
  bool MakeCurrent();
  // Releases the context from the calling thread; false when it is not current there.
  bool Release();
  // True when the context is current on the calling thread.
  bool IsCurrentOnThisThread() const { return ownership_.IsOwnedByThisThread(); }
  // Ends the process when the context is not current on the calling thread.
  void AssertOwnedByThisThread() const { ownership_.AssertOwnedByThisThread(); }

  // Sets how many refreshes a swap waits for (0 to kMaximumSwapInterval); true when the driver
  // took it (a context without a surface takes any of them). The context must be current on the
  // calling thread.
  virtual bool SetSwapInterval(int interval) = 0;
  // Shows the drawn frame (nothing for a context without a surface); false when the context is
  // not current on the calling thread.
  virtual bool Swap() = 0;
  // True for a context on a window's drawing surface.
  virtual bool HasSurface() const = 0;

  // The version the driver gave (at least the one asked for).
  int MajorVersion() const { return majorVersion_; }
  int MinorVersion() const { return minorVersion_; }
  // True when the context is core profile.
  bool IsCoreProfile() const { return coreProfile_; }
  // The driver's texts: version (GL_VERSION), renderer and vendor.
  const std::string &VersionText() const { return versionText_; }
  const std::string &Renderer() const { return renderer_; }
  const std::string &Vendor() const { return vendor_; }
  // True when the driver offers the extension (a full name, "GL_KHR_debug").
  bool HasExtension(std::string_view name) const;
  // True when the driver's messages go to the debug output.
  bool IsDebug() const { return debug_; }
  // True when a lost context is reported (ResetStatus).
  bool HasResetNotification() const { return resetNotification_; }
  // GL_NO_ERROR while the context is sound; after a driver reset, GL_GUILTY_CONTEXT_RESET,
  // GL_INNOCENT_CONTEXT_RESET or GL_UNKNOWN_CONTEXT_RESET. Always GL_NO_ERROR without reset
  // notification. The context must be current on the calling thread.
  GLenum ResetStatus() const;

protected:
  GlContext() = default;

  // Called by the platform's context once its context is current on the calling thread: records
  // the ownership, fills the table, reads what the driver is and installs the debug output.
  // False with the reason when the driver lacks what the engine needs.
  bool Initialise(GlProcedureLoader loader, const GlContextOptions &options, std::string &reason);
  // Releases the context from the calling thread when current there, and checks that it is
  // current nowhere else; the platform's destructor calls it before deleting its context.
  void Retire();

  // The platform's own make-current and release on the calling thread.
  virtual bool MakeCurrentOnPlatform() = 0;
  virtual void ReleaseOnPlatform() = 0;

private:
  // Records that the calling thread now has this context current.
  void BecomeCurrentOnThisThread();

  GlThreadOwnership ownership_;
  GlDispatch dispatch_;
  int majorVersion_ = 0;
  int minorVersion_ = 0;
  bool coreProfile_ = false;
  std::string versionText_;
  std::string renderer_;
  std::string vendor_;
  std::vector<std::string> extensions_; // sorted
  bool debug_ = false;
  bool resetNotification_ = false;
};

} // namespace Qelvane::Platform
