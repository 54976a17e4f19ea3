// The engine's lock: a recursive mutex, the equivalent of a Win32 critical section. Code above
// relies on re-entry (a lock taken again by its owner) and on try-lock; holders keep it briefly, so
// a contended Lock spins a little before sleeping.
#pragma once

#include <atomic>
#include <cstdint>

namespace Qelvane::Platform {

class ConditionVariable;

class Mutex {
public:
  // The spin count is how many times a contended Lock retries with a pause before it sleeps; the
  // engine passes 4000 everywhere.
  explicit Mutex(std::uint32_t spinCount = 0);
  ~Mutex();
  Mutex(const Mutex &) = delete;
  Mutex &operator=(const Mutex &) = delete;

  // Blocks until the calling thread owns the mutex; an owner re-enters at once (counted).
  void Lock();
  // Takes the mutex when it is free or already owned by the caller; true when taken.
  bool TryLock();
  // Releases one level of ownership; only the owner may call it.
  void Unlock();
  // True when the calling thread owns the mutex.
  bool IsOwnedByCurrentThread() const;
  // The spin count given at construction.
  std::uint32_t SpinCount() const { return spinCount_; }

  // Scoped ownership: locks on construction, unlocks when the scope ends (also on exceptions).
  class Guard {
  public:
    explicit Guard(Mutex &mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~Guard() { mutex_.Unlock(); }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

  private:
    Mutex &mutex_;
  };

private:
  friend class ConditionVariable;
  // Opaque room for the system's mutex (checked against its real size in Mutex.cpp).
  alignas(8) unsigned char native_[40];
  std::uint32_t spinCount_;
  // Owning thread id (0 when free) and depth; written only by the owner (the id is read by other
  // threads to detect re-entry, which only the owner can see as its own id).
  std::atomic<std::uint32_t> owner_{0};
  std::uint32_t depth_ = 0;
};

} // namespace Qelvane::Platform
