#include "core/runtime/Event.h"

#include "core/platform/Event.h"

namespace Qelvane {

// Poll looks for at most this long.
constexpr std::uint32_t PollMilliseconds = 1;

TEvent::TEvent(bool autoReset, bool initiallySet)
    : NativeEvent(std::make_unique<Platform::Event>(autoReset, initiallySet)) {}

TEvent::~TEvent() = default;

void TEvent::Set() {
  if (NativeEvent != nullptr) {
    NativeEvent->Set();
  }
}

void TEvent::Reset() {
  if (NativeEvent != nullptr) {
    NativeEvent->Reset();
  }
}

void TEvent::Wait() {
  if (NativeEvent != nullptr) {
    NativeEvent->Wait(Platform::kInfiniteWait);
  }
}

bool TEvent::TryWait(std::uint32_t milliseconds) {
  return NativeEvent != nullptr && NativeEvent->Wait(milliseconds);
}

bool TEvent::Poll() {
  return TryWait(PollMilliseconds);
}

void TEvent::Close() {
  NativeEvent.reset();
}

} // namespace Qelvane
