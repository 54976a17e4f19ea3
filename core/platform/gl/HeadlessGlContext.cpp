#include "core/platform/gl/HeadlessGlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace Qelvane::Platform {

namespace {

const char *EglErrorName(EGLint error) {
  switch (error) {
  case EGL_SUCCESS:
    return "EGL_SUCCESS";
  case EGL_NOT_INITIALIZED:
    return "EGL_NOT_INITIALIZED";
  case EGL_BAD_ACCESS:
    return "EGL_BAD_ACCESS";
  case EGL_BAD_ALLOC:
    return "EGL_BAD_ALLOC";
  case EGL_BAD_ATTRIBUTE:
    return "EGL_BAD_ATTRIBUTE";
  case EGL_BAD_CONFIG:
    return "EGL_BAD_CONFIG";
  case EGL_BAD_CONTEXT:
    return "EGL_BAD_CONTEXT";
  case EGL_BAD_CURRENT_SURFACE:
    return "EGL_BAD_CURRENT_SURFACE";
  case EGL_BAD_DISPLAY:
    return "EGL_BAD_DISPLAY";
  case EGL_BAD_MATCH:
    return "EGL_BAD_MATCH";
  case EGL_BAD_NATIVE_PIXMAP:
    return "EGL_BAD_NATIVE_PIXMAP";
  case EGL_BAD_NATIVE_WINDOW:
    return "EGL_BAD_NATIVE_WINDOW";
  case EGL_BAD_PARAMETER:
    return "EGL_BAD_PARAMETER";
  case EGL_BAD_SURFACE:
    return "EGL_BAD_SURFACE";
  case EGL_CONTEXT_LOST:
    return "EGL_CONTEXT_LOST";
  default:
    return "an unknown EGL error";
  }
}

std::string EglFailure(const char *call) {
  const EGLint error = eglGetError();
  return std::string(call) + " failed: " + EglErrorName(error);
}

bool HasEglExtension(EGLDisplay display, const char *name) {
  const char *list = eglQueryString(display, EGL_EXTENSIONS);
  if (list == nullptr) {
    return false;
  }
  const std::size_t length = std::strlen(name);
  for (const char *at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name)) {
    const bool starts = at == list || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) {
      return true;
    }
  }
  return false;
}

// The one surfaceless display of the process, initialised with the first headless context and
// kept to the process's end. Terminating it unloads the driver, which strands what the driver
// allocated once for itself; kept, that stays the driver's and later contexts start faster.
struct EglSurfacelessDisplay {
  EGLDisplay display = EGL_NO_DISPLAY;
  std::string failure; // why there is no display
  bool offersResetNotification = false;
  bool offersNoConfigContexts = false;
};

EglSurfacelessDisplay InitialiseSurfacelessDisplay() {
  EglSurfacelessDisplay result;
  EGLDisplay display =
      eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) {
    result.failure = EglFailure("eglGetPlatformDisplay");
    return result;
  }
  EGLint major = 0;
  EGLint minor = 0;
  if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
    result.failure = EglFailure("eglInitialize");
    return result;
  }
  if (!HasEglExtension(display, "EGL_KHR_surfaceless_context")) {
    result.failure = "the EGL display lacks EGL_KHR_surfaceless_context";
    return result;
  }
  result.display = display;
  // EGL 1.5 holds the reset-notification attribute; before it an extension adds it.
  result.offersResetNotification = major > 1 || (major == 1 && minor >= 5) ||
                                   HasEglExtension(display, "EGL_EXT_create_context_robustness");
  result.offersNoConfigContexts = HasEglExtension(display, "EGL_KHR_no_config_context");
  return result;
}

const EglSurfacelessDisplay &SurfacelessDisplay() {
  static const EglSurfacelessDisplay display = InitialiseSurfacelessDisplay();
  return display;
}

GlProcedure LoadEglProcedure(const char *name) {
  return reinterpret_cast<GlProcedure>(eglGetProcAddress(name));
}

class HeadlessGlContext final : public GlContext {
public:
  explicit HeadlessGlContext(const EglSurfacelessDisplay &display)
      : display_(display.display), offersResetNotification_(display.offersResetNotification),
        offersNoConfigContexts_(display.offersNoConfigContexts) {}

  ~HeadlessGlContext() override {
    Retire();
    if (context_ != EGL_NO_CONTEXT) {
      eglDestroyContext(display_, context_);
    }
  }

  // Makes the EGL context and makes it current; false with the reason.
  bool Make(const GlContextOptions &options, std::string &reason) {
    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!offersNoConfigContexts_ && !ChooseConfig(config, reason)) {
      return false;
    }
    // EGL's current context is per client API and per thread.
    eglBindAPI(EGL_OPENGL_API);
    const bool askReset = options.resetNotification && offersResetNotification_;
    context_ =
        eglCreateContext(display_, config, EGL_NO_CONTEXT, Attributes(options, askReset).data());
    if (context_ == EGL_NO_CONTEXT && askReset) {
      // The driver may refuse robustness in this configuration: go on without it.
      context_ =
          eglCreateContext(display_, config, EGL_NO_CONTEXT, Attributes(options, false).data());
    }
    if (context_ == EGL_NO_CONTEXT) {
      reason = EglFailure("eglCreateContext");
      return false;
    }
    if (!MakeCurrentOnPlatform()) {
      reason = EglFailure("eglMakeCurrent");
      return false;
    }
    return Initialise(&LoadEglProcedure, options, reason);
  }

  bool SetSwapInterval(int interval) override {
    return interval >= 0 && interval <= kMaximumSwapInterval;
  }
  bool Swap() override { return IsCurrentOnThisThread(); }
  bool HasSurface() const override { return false; }

protected:
  bool MakeCurrentOnPlatform() override {
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }

  void ReleaseOnPlatform() override {
    eglBindAPI(EGL_OPENGL_API);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }

private:
  static std::vector<EGLint> Attributes(const GlContextOptions &options, bool resetNotification) {
    std::vector<EGLint> attributes = {
        EGL_CONTEXT_MAJOR_VERSION,       options.majorVersion,
        EGL_CONTEXT_MINOR_VERSION,       options.minorVersion,
        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT};
    if (options.debug) {
      attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
    }
    if (resetNotification) {
      attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY,
                                           EGL_LOSE_CONTEXT_ON_RESET});
    }
    attributes.push_back(EGL_NONE);
    return attributes;
  }

  bool ChooseConfig(EGLConfig &config, std::string &reason) const {
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    if (eglChooseConfig(display_, wanted, &config, 1, &count) != EGL_TRUE) {
      reason = EglFailure("eglChooseConfig");
      return false;
    }
    if (count == 0) {
      reason = "eglChooseConfig found no configuration for OpenGL";
      return false;
    }
    return true;
  }

  EGLDisplay display_;
  bool offersResetNotification_;
  bool offersNoConfigContexts_;
  EGLContext context_ = EGL_NO_CONTEXT;
};

} // namespace

std::unique_ptr<GlContext> CreateHeadlessGlContext(const GlContextOptions &options,
                                                   std::string &reason) {
  const EglSurfacelessDisplay &display = SurfacelessDisplay();
  if (display.display == EGL_NO_DISPLAY) {
    reason = display.failure;
    return nullptr;
  }
  auto context = std::make_unique<HeadlessGlContext>(display);
  if (!context->Make(options, reason)) {
    return nullptr;
  }
  return context;
}

} // namespace Qelvane::Platform
