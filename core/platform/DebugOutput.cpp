#include "core/platform/DebugOutput.h"

#include <cerrno>
#include <mutex>
#include <unistd.h>

namespace Qelvane::Platform {

namespace {

// Function-local so that writes made during static initialisation of other files find it built;
// recursive so that a sink that writes diagnostics of its own does not deadlock.
std::recursive_mutex &ChannelLock() {
  // Never destroyed: threads may still write while static objects are torn down at exit.
  static std::recursive_mutex *lock = new std::recursive_mutex;
  return *lock;
}

DebugOutputSink *gSink = nullptr;

void WriteToStandardError(std::string_view text) {
  const char *data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t written = ::write(2, data, left);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    data += written;
    left -= std::size_t(written);
  }
}

} // namespace

void WriteDebugOutput(std::string_view text) {
  std::lock_guard<std::recursive_mutex> guard(ChannelLock());
  if (gSink != nullptr) {
    gSink->Write(text);
  } else {
    WriteToStandardError(text);
  }
}

DebugOutputSink *SetDebugOutputSink(DebugOutputSink *sink) {
  std::lock_guard<std::recursive_mutex> guard(ChannelLock());
  DebugOutputSink *previous = gSink;
  gSink = sink;
  return previous;
}

} // namespace Qelvane::Platform
