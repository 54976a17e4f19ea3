// Thread-safe one-time initialisation of statics that several threads may reach first (lazily
// created critical sections, parsed build data, singletons created on first use). A 32-bit state
// word goes 0 (not started) -> 1 (in progress) -> 2 (done): the caller that wins the
// compare-and-swap from 0 to 1 builds the value, publishes it with a full barrier and stores 2;
// the others spin with the processor's pause hint until they read 2. There is no time-out and no
// sleeping: initialisations are short. When the initialisation throws, the word goes back to 0
// and a later caller (or a spinning one) tries again.
#pragma once

#include "core/platform/Thread.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TOnceState {
public:
  static constexpr std::int32_t NotStarted = 0;
  static constexpr std::int32_t InProgress = 1;
  static constexpr std::int32_t Done = 2;

  constexpr TOnceState() noexcept = default;
  TOnceState(const TOnceState &) = delete;
  TOnceState &operator=(const TOnceState &) = delete;

  // True once an initialisation has completed; what it published is then visible.
  bool IsDone() const noexcept { return Word.load(std::memory_order_acquire) == Done; }

  // The state word as it stands.
  std::int32_t Value() const noexcept { return Word.load(std::memory_order_acquire); }

  // Back to not started, so that the next Run initialises again; only while no thread can be in
  // Run (a shut-down that released what the initialisation made).
  void Reset() noexcept { Word.store(NotStarted, std::memory_order_release); }

  // Runs init exactly once across threads; every caller returns after it has completed. The
  // initialising thread must not call Run of the same state again from inside init.
  template <class Init> void Run(Init &&init) {
    for (;;) {
      std::int32_t state = Word.load(std::memory_order_acquire);
      if (state == Done) {
        return;
      }
      if (state == NotStarted &&
          Word.compare_exchange_strong(state, InProgress, std::memory_order_acq_rel)) {
        try {
          init();
        } catch (...) {
          Word.exchange(NotStarted);
          throw;
        }
        Word.exchange(Done);
        return;
      }
      Platform::SpinPause();
    }
  }

private:
  std::atomic<std::int32_t> Word{NotStarted};
};

// An object of T (default-constructed) created on the first Get from any thread and destroyed at
// process exit with the static that holds this record. Meant for statics: constant-initialised, so
// it is usable during the static initialisation of other files.
template <class T> class TOnceCreated {
public:
  constexpr TOnceCreated() noexcept = default;
  ~TOnceCreated() { delete Instance.load(std::memory_order_acquire); }
  TOnceCreated(const TOnceCreated &) = delete;
  TOnceCreated &operator=(const TOnceCreated &) = delete;

  // The object, created on first use.
  T &Get() {
    if (!State.IsDone()) {
      State.Run([this] { Instance.exchange(new T()); });
    }
    return *Instance.load(std::memory_order_acquire);
  }

private:
  TOnceState State;
  std::atomic<T *> Instance{nullptr};
};

} // namespace Qelvane
