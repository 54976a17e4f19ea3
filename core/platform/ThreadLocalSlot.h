// One thread-local pointer per slot object, with a hook that runs at the end of every thread that
// left a non-null value in the slot. The engine keeps a single slot for its per-thread table and
// cleans the table through the hook when a thread ends without its end-of-thread call.
#pragma once

namespace Qelvane::Platform {

// Called at the end of a thread with the value it left in the slot (never with null).
using ThreadLocalDestructor = void (*)(void *value);

class ThreadLocalSlot {
public:
  // Allocates the slot; the destructor may be null. IsValid tells whether the system gave one.
  explicit ThreadLocalSlot(ThreadLocalDestructor destructor = nullptr);
  // Frees the slot; values still stored are not destroyed.
  ~ThreadLocalSlot();
  ThreadLocalSlot(const ThreadLocalSlot &) = delete;
  ThreadLocalSlot &operator=(const ThreadLocalSlot &) = delete;

  // True when the slot was allocated.
  bool IsValid() const { return valid_; }
  // The calling thread's value, null until it sets one.
  void *Get() const;
  // Stores the calling thread's value; false when the system refused.
  bool Set(void *value);

private:
  unsigned key_ = 0;
  bool valid_ = false;
};

} // namespace Qelvane::Platform
