// The table of GL entry points that the engine's GL back end calls, filled once per context from
// the driver. Every entry is called like the GL function of its name (gl.glClear(mask)); in builds
// with checks (every build but release) each call first checks that the calling thread is the one
// the table's context is current on, and ends the process when it is not, since GL would silently
// draw into whatever context that thread has. Tests replace entries to count calls or inject
// errors.
#pragma once

#include "core/platform/Thread.h"
#include "core/platform/gl/GlEntryPoints.h"

#include <atomic>
#include <string>
#include <utility>

namespace Qelvane::Platform {

#ifdef NDEBUG
inline constexpr bool kGlChecksOwningThread = false;
#else
inline constexpr bool kGlChecksOwningThread = true;
#endif

// The thread a GL context is current on (none while it is current nowhere).
class GlThreadOwnership {
public:
  // True when the calling thread has the context current.
  bool IsOwnedByThisThread() const;
  // Ends the process with a message naming both threads when the calling thread does not have
  // the context current.
  void AssertOwnedByThisThread() const;
  // Records that the calling thread has made the context current.
  void TakeForThisThread();
  // Records that the context is current nowhere.
  void Clear();
  // The owning thread's identifier, 0 for none.
  ThreadId Owner() const { return owner_.load(std::memory_order_acquire); }

private:
  std::atomic<ThreadId> owner_{0};
};

// One entry of the table, over a GL function pointer type.
template <typename Pointer> class GlEntry;

template <typename Result, typename... Arguments> class GlEntry<Result (*)(Arguments...)> {
public:
  using Pointer = Result (*)(Arguments...);

  // Calls the driver's function (or its replacement) after the owning-thread check.
  Result operator()(Arguments... arguments) const {
    if constexpr (kGlChecksOwningThread) {
      ownership_->AssertOwnedByThisThread();
    }
    return function_(arguments...);
  }
  // True when the driver offers the function.
  bool IsLoaded() const { return function_ != nullptr; }
  // The function called.
  Pointer Get() const { return function_; }
  // Calls another function from now on; returns the one called until now.
  Pointer Replace(Pointer function) { return std::exchange(function_, function); }
  // Sets the function and the ownership checked before each call.
  void Bind(Pointer function, const GlThreadOwnership &ownership) {
    function_ = function;
    ownership_ = &ownership;
  }

private:
  Pointer function_ = nullptr;
  const GlThreadOwnership *ownership_ = nullptr;
};

// A driver function as the loaders hand it out, and a loader by name.
using GlProcedure = void (*)();
using GlProcedureLoader = GlProcedure (*)(const char *name);

struct GlDispatch {
#define QEL_GL_DECLARE_ENTRY(type, name) GlEntry<type> name;
  QEL_GL_CORE_ENTRY_POINTS(QEL_GL_DECLARE_ENTRY)
  QEL_GL_DEBUG_ENTRY_POINTS(QEL_GL_DECLARE_ENTRY)
  QEL_GL_ROBUSTNESS_ENTRY_POINTS(QEL_GL_DECLARE_ENTRY)
#undef QEL_GL_DECLARE_ENTRY

  // Fills the core entries through the loader, each checking the ownership; returns the names of
  // those the driver lacks, separated by spaces (empty when every one was found).
  std::string LoadCore(GlProcedureLoader loader, const GlThreadOwnership &ownership);
  // Fills the debug entries (when the context offers debug output).
  void LoadDebug(GlProcedureLoader loader, const GlThreadOwnership &ownership);
  // Fills the reset-status entry from the function of that name (the core one, or an
  // extension's).
  void LoadRobustness(GlProcedureLoader loader, const char *resetStatusName,
                      const GlThreadOwnership &ownership);
};

} // namespace Qelvane::Platform
