#include "core/platform/gl/GlDispatch.h"

#include "core/platform/DebugOutput.h"

#include <cstdlib>

namespace Qelvane::Platform {

namespace {

template <typename Pointer>
bool BindGlEntry(GlEntry<Pointer> &entry, GlProcedureLoader loader, const char *name,
                 const GlThreadOwnership &ownership) {
  const Pointer function = reinterpret_cast<Pointer>(loader(name));
  entry.Bind(function, ownership);
  return function != nullptr;
}

} // namespace

bool GlThreadOwnership::IsOwnedByThisThread() const {
  return Owner() == CurrentThreadId();
}

void GlThreadOwnership::AssertOwnedByThisThread() const {
  const ThreadId owner = Owner();
  const ThreadId caller = CurrentThreadId();
  if (owner == caller) {
    return;
  }
  WriteDebugOutput(
      "GL call on thread " + std::to_string(caller) +
      (owner == 0 ? std::string(", but its context is current on no thread\n")
                  : ", but its context is current on thread " + std::to_string(owner) + "\n"));
  std::abort();
}

void GlThreadOwnership::TakeForThisThread() {
  owner_.store(CurrentThreadId(), std::memory_order_release);
}

void GlThreadOwnership::Clear() {
  owner_.store(0, std::memory_order_release);
}

std::string GlDispatch::LoadCore(GlProcedureLoader loader, const GlThreadOwnership &ownership) {
  std::string missing;
#define QEL_GL_LOAD_CORE_ENTRY(type, name)                                                         \
  if (!BindGlEntry(name, loader, #name, ownership)) {                                              \
    missing += missing.empty() ? #name : " " #name;                                                \
  }
  QEL_GL_CORE_ENTRY_POINTS(QEL_GL_LOAD_CORE_ENTRY)
#undef QEL_GL_LOAD_CORE_ENTRY
  return missing;
}

void GlDispatch::LoadDebug(GlProcedureLoader loader, const GlThreadOwnership &ownership) {
#define QEL_GL_LOAD_DEBUG_ENTRY(type, name) BindGlEntry(name, loader, #name, ownership);
  QEL_GL_DEBUG_ENTRY_POINTS(QEL_GL_LOAD_DEBUG_ENTRY)
#undef QEL_GL_LOAD_DEBUG_ENTRY
}

void GlDispatch::LoadRobustness(GlProcedureLoader loader, const char *resetStatusName,
                                const GlThreadOwnership &ownership) {
  BindGlEntry(glGetGraphicsResetStatus, loader, resetStatusName, ownership);
}

} // namespace Qelvane::Platform
