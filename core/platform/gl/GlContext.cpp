#include "core/platform/gl/GlContext.h"

#include "core/platform/DebugOutput.h"
#include "core/platform/gl/GlDebugOutput.h"
#include "core/platform/gl/HeadlessGlContext.h"
#include "core/platform/gl/WindowGlContext.h"
#include "core/platform/window/Window.h"

#include <algorithm>
#include <cstdlib>

namespace Qelvane::Platform {

namespace {

// The context current on this thread, so that making another one current clears its owner.
thread_local GlContext *tCurrentGlContext = nullptr;

// The first GL versions that hold debug output and the reset status in their core.
constexpr int kGlDebugInCoreVersion = 43;
constexpr int kGlResetStatusInCoreVersion = 45;

std::string GlText(const GlDispatch &gl, GLenum name) {
  const GLubyte *text = gl.glGetString(name);
  return text != nullptr ? std::string(reinterpret_cast<const char *>(text)) : std::string();
}

GLint GlInteger(const GlDispatch &gl, GLenum name) {
  GLint value = 0;
  gl.glGetIntegerv(name, &value);
  return value;
}

} // namespace

std::unique_ptr<GlContext> GlContext::Create(Window *window, const GlContextOptions &options,
                                             std::string &reason) {
  if (window != nullptr && window->NativeWindow() != nullptr) {
    return CreateWindowGlContext(window->NativeWindow(), options, reason);
  }
  return CreateHeadlessGlContext(options, reason);
}

GlContext::~GlContext() = default;

bool GlContext::MakeCurrent() {
  if (ownership_.IsOwnedByThisThread()) {
    return true;
  }
  if (ownership_.Owner() != 0 || !MakeCurrentOnPlatform()) {
    return false;
  }
  BecomeCurrentOnThisThread();
  return true;
}

bool GlContext::Release() {
  if (!ownership_.IsOwnedByThisThread()) {
    return false;
  }
  ReleaseOnPlatform();
  ownership_.Clear();
  tCurrentGlContext = nullptr;
  return true;
}

void GlContext::BecomeCurrentOnThisThread() {
  // The platform replaced the thread's previous context.
  if (tCurrentGlContext != nullptr && tCurrentGlContext != this) {
    tCurrentGlContext->ownership_.Clear();
  }
  tCurrentGlContext = this;
  ownership_.TakeForThisThread();
}

void GlContext::Retire() {
  if (ownership_.IsOwnedByThisThread()) {
    Release();
  } else if (ownership_.Owner() != 0) {
    WriteDebugOutput("A GL context was deleted while current on thread " +
                     std::to_string(ownership_.Owner()) + "\n");
    std::abort();
  }
}

bool GlContext::Initialise(GlProcedureLoader loader, const GlContextOptions &options,
                           std::string &reason) {
  BecomeCurrentOnThisThread();
  const std::string missing = dispatch_.LoadCore(loader, ownership_);
  if (!missing.empty()) {
    reason = "the GL driver lacks " + missing;
    return false;
  }
  const GlDispatch &gl = dispatch_;
  majorVersion_ = GlInteger(gl, GL_MAJOR_VERSION);
  minorVersion_ = GlInteger(gl, GL_MINOR_VERSION);
  coreProfile_ = (GlInteger(gl, GL_CONTEXT_PROFILE_MASK) & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
  versionText_ = GlText(gl, GL_VERSION);
  renderer_ = GlText(gl, GL_RENDERER);
  vendor_ = GlText(gl, GL_VENDOR);
  const GLint extensionCount = GlInteger(gl, GL_NUM_EXTENSIONS);
  extensions_.clear();
  for (GLint index = 0; index < extensionCount; ++index) {
    const GLubyte *name = gl.glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(index));
    if (name != nullptr) {
      extensions_.emplace_back(reinterpret_cast<const char *>(name));
    }
  }
  std::sort(extensions_.begin(), extensions_.end());

  const int version = majorVersion_ * 10 + minorVersion_;
  if (version < options.majorVersion * 10 + options.minorVersion) {
    reason = "the GL driver gave version " + versionText_ + " for " +
             std::to_string(options.majorVersion) + "." + std::to_string(options.minorVersion);
    return false;
  }
  if (version >= kGlDebugInCoreVersion || HasExtension("GL_KHR_debug")) {
    dispatch_.LoadDebug(loader, ownership_);
  }
  const bool debugContext = (GlInteger(gl, GL_CONTEXT_FLAGS) & GL_CONTEXT_FLAG_DEBUG_BIT) != 0;
  debug_ = options.debug && debugContext && dispatch_.glDebugMessageCallback.IsLoaded() &&
           dispatch_.glDebugMessageControl.IsLoaded();
  if (debug_) {
    InstallGlDebugOutput(dispatch_);
  }
  if (version >= kGlResetStatusInCoreVersion || HasExtension("GL_KHR_robustness")) {
    dispatch_.LoadRobustness(loader, "glGetGraphicsResetStatus", ownership_);
  } else if (HasExtension("GL_ARB_robustness")) {
    dispatch_.LoadRobustness(loader, "glGetGraphicsResetStatusARB", ownership_);
  }
  resetNotification_ = dispatch_.glGetGraphicsResetStatus.IsLoaded() &&
                       GlInteger(gl, GL_RESET_NOTIFICATION_STRATEGY) == GL_LOSE_CONTEXT_ON_RESET;
  return true;
}

bool GlContext::HasExtension(std::string_view name) const {
  return std::binary_search(extensions_.begin(), extensions_.end(), name,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

GLenum GlContext::ResetStatus() const {
  return resetNotification_ ? dispatch_.glGetGraphicsResetStatus() : GLenum(GL_NO_ERROR);
}

} // namespace Qelvane::Platform
