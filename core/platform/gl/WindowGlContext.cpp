#include "core/platform/gl/WindowGlContext.h"

#include <SDL.h>

namespace Qelvane::Platform {

namespace {

GlProcedure LoadSdlGlProcedure(const char *name) {
  return reinterpret_cast<GlProcedure>(SDL_GL_GetProcAddress(name));
}

// SDL reads the context's version and flags from process-wide attributes when it makes one.
void AskForContext(const GlContextOptions &options, bool resetNotification) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, options.majorVersion);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.minorVersion);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, options.debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION,
                      resetNotification ? SDL_GL_CONTEXT_RESET_LOSE_CONTEXT
                                        : SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
}

class WindowGlContext final : public GlContext {
public:
  explicit WindowGlContext(SDL_Window *window) : window_(window) {}

  ~WindowGlContext() override {
    Retire();
    if (context_ != nullptr) {
      SDL_GL_DeleteContext(context_);
    }
  }

  // Makes the SDL context (current on this thread); false with the reason.
  bool Make(const GlContextOptions &options, std::string &reason) {
    AskForContext(options, options.resetNotification);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr && options.resetNotification) {
      // The driver may not offer reset notification: go on without it.
      AskForContext(options, false);
      context_ = SDL_GL_CreateContext(window_);
    }
    if (context_ == nullptr) {
      reason = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
      return false;
    }
    return Initialise(&LoadSdlGlProcedure, options, reason);
  }

  bool SetSwapInterval(int interval) override {
    return interval >= 0 && interval <= kMaximumSwapInterval && IsCurrentOnThisThread() &&
           SDL_GL_SetSwapInterval(interval) == 0;
  }

  bool Swap() override {
    if (!IsCurrentOnThisThread()) {
      return false;
    }
    SDL_GL_SwapWindow(window_);
    return true;
  }

  bool HasSurface() const override { return true; }

protected:
  bool MakeCurrentOnPlatform() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
  void ReleaseOnPlatform() override { SDL_GL_MakeCurrent(window_, nullptr); }

private:
  SDL_Window *window_;
  SDL_GLContext context_ = nullptr;
};

} // namespace

std::unique_ptr<GlContext> CreateWindowGlContext(void *sdlWindow, const GlContextOptions &options,
                                                 std::string &reason) {
  auto context = std::make_unique<WindowGlContext>(static_cast<SDL_Window *>(sdlWindow));
  if (!context->Make(options, reason)) {
    return nullptr;
  }
  return context;
}

} // namespace Qelvane::Platform
