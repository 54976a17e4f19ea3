#include "network/online/zmx/ZmxTracking.h"

#include <atomic>

namespace Qelvane::ZMX {
namespace {

std::atomic<TZmxTrackingSink> gSink{nullptr};

} // namespace

TZmxTrackingSink SetZmxTrackingSink(TZmxTrackingSink sink) {
  return gSink.exchange(sink);
}

bool IsZmxTrackingActive() {
  return gSink.load() != nullptr;
}

void SendZmxTrackingEvent(std::int32_t kind, const char *key, const std::string &text) {
  if (TZmxTrackingSink sink = gSink.load()) {
    sink(kind, key, text);
  }
}

} // namespace Qelvane::ZMX
