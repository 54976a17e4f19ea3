// The meeting points of the simulation thread with the strategic-AI threads. The AI planning
// threads and the influence-map thread compute between two meetings of a cycle of 5 x m ticks
// (m, the multiplier, slows the AI down on weak machines); the simulation never waits for them
// except at the end of a cycle, when it joins them all, applies their results and releases them
// again. Between a release and the next join the threads read the AI's snapshot only.
#pragma once

#include "core/runtime/Semaphore.h"
#include "core/runtime/Vector.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

// One thread of the strategic AI: released through its start semaphore, joined through its done
// semaphore. What it computes, and the operating-system thread that runs it, belong to the AI.
class TStrategicAIThread {
public:
  // Stack of an AI thread: 128 KB.
  static constexpr std::uint32_t kStackBytes = 0x20000;
  // Priority level the AI threads run at.
  static constexpr int kPriority = 3;

  explicit TStrategicAIThread(const char *name) : Name(name) {}
  virtual ~TStrategicAIThread() = default;

  const char *GetName() const { return Name; }
  bool IsStarted() const { return Started; }
  // Starts the thread's operating-system thread (the AI's entry) and marks it started.
  virtual void StartThread() { Started = true; }
  // Lets the thread compute one round.
  virtual void Release() { StartSemaphore.Release(); }
  // Waits until the thread finished its round.
  virtual void Join() { DoneSemaphore.Wait(); }

  TSemaphore StartSemaphore{0, TSemaphore::LargestCount};
  TSemaphore DoneSemaphore{0, TSemaphore::LargestCount};

protected:
  bool Started = false;

private:
  const char *Name;
};

class TStrategicAIThreadManager {
public:
  // Ticks of a cycle and the tick of the influence release, per unit of multiplier.
  static constexpr std::int32_t kCycleTicks = 5;
  static constexpr std::int32_t kReleaseTicks = 3;

  TStrategicAIThreadManager() = default;
  TStrategicAIThreadManager(const TStrategicAIThreadManager &) = delete;
  TStrategicAIThreadManager &operator=(const TStrategicAIThreadManager &) = delete;
  // Deletes the threads it holds.
  virtual ~TStrategicAIThreadManager();

  // The meeting of one end of tick.
  void Rendezvous(bool endGameAsked);

  // A thread that starts at the next cycle boundary (owned).
  void AddThread(std::unique_ptr<TStrategicAIThread> thread) {
    Waiting.push_back(thread.release());
  }
  void SetInfluenceThread(std::unique_ptr<TStrategicAIThread> thread) {
    Influence = std::move(thread);
  }
  // Takes effect at the next cycle boundary (or on the first meeting).
  void RequestMultiplier(std::int32_t multiplier) { RequestedMultiplier = multiplier; }

  std::int32_t GetTickCount() const { return TickCount; }
  std::int32_t GetCurrentMultiplier() const { return CurrentMultiplier; }
  std::uint32_t GetRunningCount() const { return Running.size(); }
  std::uint32_t GetWaitingCount() const { return Waiting.size(); }

protected:
  // The AI's view of the world is refreshed from the simulation.
  virtual void RefreshSnapshot() {}
  // The AI threads' results are applied to the simulation.
  virtual void ApplyResults() {}
  // The new influence map is published.
  virtual void PublishInfluenceMap() {}

private:
  void ApplyRequestedMultiplier();

  std::int32_t TickCount = 0;
  std::int32_t ReleasePoint = kReleaseTicks;
  std::int32_t CycleLength = kCycleTicks;
  std::int32_t CurrentMultiplier = 1;
  std::int32_t RequestedMultiplier = 1;
  std::unique_ptr<TStrategicAIThread> Influence;
  bool Initialised = false;
  evector<TStrategicAIThread *> Running;
  evector<TStrategicAIThread *> Waiting;
};

} // namespace Qelvane::IA
