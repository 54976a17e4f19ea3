#include "core/runtime/ShutdownGate.h"

#include "core/platform/Thread.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/OnceInit.h"

#include <atomic>

namespace Qelvane {
namespace {

struct TShutdownGate {
  TCriticalSection Sections[ShutdownGateSectionCount];
};

// The gate's sections, created on first use and deleted at process exit unless the gate was
// closed (the sections are then held for good and are left to the end of the process).
class TShutdownGateHolder {
public:
  constexpr TShutdownGateHolder() noexcept = default;
  ~TShutdownGateHolder() {
    if (!Closed.load(std::memory_order_acquire)) {
      delete Gate.load(std::memory_order_acquire);
    }
  }

  TShutdownGate &Get() {
    if (!State.IsDone()) {
      State.Run([this] { Gate.exchange(new TShutdownGate()); });
    }
    return *Gate.load(std::memory_order_acquire);
  }

  void MarkClosed() { Closed.store(true, std::memory_order_release); }

private:
  TOnceState State;
  std::atomic<TShutdownGate *> Gate{nullptr};
  std::atomic<bool> Closed{false};
};

constinit TShutdownGateHolder GateHolder;

} // namespace

void PassShutdownGate() {
  TCriticalSection &section =
      GateHolder.Get().Sections[ShutdownGateIndex(Platform::CurrentThreadId())];
  section.Enter("CriticalSectionForGlobalShutdown");
  section.Leave();
}

void CloseShutdownGate() {
  TShutdownGate &gate = GateHolder.Get();
  GateHolder.MarkClosed();
  for (TCriticalSection &section : gate.Sections) {
    section.Enter("CriticalSectionForGlobalShutdown");
  }
}

} // namespace Qelvane
