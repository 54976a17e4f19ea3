// Counting semaphore of the engine. Used only where a thread other than the taker must give units
// back: with initial count 1 and maximum 1 it is a lock that any thread may release (the file
// system's readers-writer lock); with initial count 0 and maximum 0x7FFFFFFF it is a counting
// signal (start and done signals between threads).
#pragma once

#include <cstdint>
#include <memory>

namespace Qelvane {

namespace Platform {
class Semaphore;
}

class TSemaphore {
public:
  // Largest maximum count, used by counting signals.
  static constexpr std::int32_t LargestCount = 0x7FFFFFFF;

  TSemaphore(std::int32_t initialCount, std::int32_t maximumCount);
  ~TSemaphore();
  TSemaphore(const TSemaphore &) = delete;
  TSemaphore &operator=(const TSemaphore &) = delete;

  // Takes one unit, waiting without time-out.
  void Wait();
  // Takes one unit when one becomes available within the time; true when taken.
  bool TryWait(std::uint32_t milliseconds);
  // Gives back count units; false (count unchanged) when that would pass the maximum.
  bool Release(std::int32_t count = 1);
  // Waits until a unit is available, then gives it back at once.
  void WaitAndGiveBack();
  // True when no unit is available now; otherwise takes one and gives it back (count unchanged).
  bool IsBusy();

  // The platform semaphore, for waits on several objects at once.
  Platform::Semaphore &Native() { return *NativeSemaphore; }

private:
  std::unique_ptr<Platform::Semaphore> NativeSemaphore;
};

} // namespace Qelvane
