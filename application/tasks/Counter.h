// Named 64-bit performance counters (objects alive, particles born, draw calls...) that any code
// on the main thread bumps and that the main task controller closes once per frame. Each counter
// is exported in the NDF object database as "@COUNTER/<name>" so that data and code find it by
// name, and is listed in TCounters while it lives. `last` is written with one atomic store so a
// display on another thread never reads a torn value; every other field is the main thread's.
//
// A live-updated counter (object counters) shows its value at once: `last` follows `current` at
// every change, and `total` adds each closed frame's net change, so it equals the live count.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/OnceInit.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TCounter : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TCounter, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Zero values, LiveUpdate clear; exported as "@COUNTER/<name>" (when a database exists) and
  // listed in TCounters (when it exists).
  explicit TCounter(const TQelString<char> &name);
  // Leaves TCounters (and, through the base, the NDF database).
  ~TCounter() override;

  // One more in the current frame; with LiveUpdate, last shows it at once.
  void Increment();
  // One less in the current frame; with LiveUpdate, last shows it at once.
  void Decrement();
  // Closes the frame: last = current, current = 0, total += last.
  void EndFrame();

  std::int64_t GetLast() const { return Last.load(std::memory_order_relaxed); }
  std::int64_t GetTotal() const { return Total; }
  std::int64_t GetCurrent() const { return Current; }
  bool IsLiveUpdate() const { return LiveUpdate; }
  const TQelString<char> &GetName() const { return Name; }

protected:
  bool LiveUpdate = false;

private:
  std::atomic<std::int64_t> Last{0};
  std::int64_t Total = 0;
  std::int64_t Current = 0;
  TQelString<char> Name;
};

// A counter whose value is read as it changes (LiveUpdate set).
class TAccumulationCounter : public TCounter {
  QEL_DECLARE_CLASS(TAccumulationCounter, TCounter)
  explicit TAccumulationCounter(const TQelString<char> &name);
};

// Counts live objects of a kind: incremented at construction, decremented at destruction.
class TObjectCounter : public TAccumulationCounter {
  QEL_DECLARE_CLASS(TObjectCounter, TAccumulationCounter)
  explicit TObjectCounter(const TQelString<char> &name);
};

// The counter exported under the NDF name ("@COUNTER/ParticleNew"), or null when the name
// designates nothing, an object of another class, or a counter nobody holds a reference to.
refptr<TCounter> FindCounter(const TQelString<char> &ndfName);

// How code reaches a counter it bumps often: a static record resolved by name on first use,
// from whichever thread comes first, and read without a look-up afterwards.
//
//   static TCounterLookup particleNew("@COUNTER/ParticleNew");
//   if (TCounter *counter = particleNew.Get()) counter->Increment();
//
// The pointer stays empty when the name resolves to no counter at the first use; the record
// holds no reference, so the counter must outlive its users (counters live from start-up to
// shut-down).
class TCounterLookup {
public:
  // The name is not copied.
  constexpr explicit TCounterLookup(const char *ndfName) noexcept : NdfName(ndfName) {}
  TCounterLookup(const TCounterLookup &) = delete;
  TCounterLookup &operator=(const TCounterLookup &) = delete;

  // The counter as resolved at the first call (null when there was none).
  TCounter *Get() {
    if (!State.IsDone()) {
      State.Run([this] { Resolved.store(FindCounter(NdfName).Get(), std::memory_order_release); });
    }
    return Resolved.load(std::memory_order_acquire);
  }

private:
  const char *NdfName;
  TOnceState State;
  std::atomic<TCounter *> Resolved{nullptr};
};

} // namespace Qelvane
