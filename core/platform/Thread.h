// Operating-system threads for the engine's thread classes. A thread is created held at a start
// gate so that its owner can finish construction (name, priority, derived members) before the
// body runs; Start opens the gate. Priorities are the engine's seven levels, applied relative to
// the process's own niceness.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane::Platform {

// Kernel thread identifier (32 bits, as the engine's thread tables expect); never 0 for a thread.
using ThreadId = std::uint32_t;

// A thread body: receives the parameter given at creation; its result is the thread's exit code.
using ThreadRoutine = std::uint32_t (*)(void *parameter);

// Smallest stack any thread gets. Engine threads ask for as little as 16 KiB: the part a 32-bit
// Windows process commits, its reservation staying at the program's 1 MiB. Here the size asked is
// the whole stack and 64-bit frames are larger, so every thread gets at least what Linux gives a
// main thread (its usual 8 MiB stack limit): work such as typing nested expressions then runs on
// any thread as it does on the main one. The pages are reserved address space, used as touched.
constexpr std::size_t kMinimumThreadStackSize = 8 * 1024 * 1024;

// The engine's priority levels 0 (time critical) to 6 (idle); 3 is normal. Any other value is
// treated as below normal, like level 4.
enum ThreadPriorityLevel : int {
  kPriorityTimeCritical = 0,
  kPriorityHighest = 1,
  kPriorityAboveNormal = 2,
  kPriorityNormal = 3,
  kPriorityBelowNormal = 4,
  kPriorityLowest = 5,
  kPriorityIdle = 6,
};

// What applying a priority level did.
enum class PriorityResult {
  Applied,      // the thread now runs at the level's priority
  RaiseRefused, // the system refused a raise (no privilege); the thread keeps its priority
  Failed,       // the thread is gone or the call failed for another reason
};

// Niceness offset, relative to the process's niceness at start, of a level (out-of-range levels
// map like level 4).
int PriorityLevelToNiceOffset(int level);

// Number of priority raises the system has refused so far in this process (they are not fatal).
std::uint32_t RefusedPriorityRaiseCount();

// Applies a priority level to a thread by its identifier.
PriorityResult ApplyThreadPriority(ThreadId thread, int level);

// Identifier of the calling thread.
ThreadId CurrentThreadId();

// Names the calling thread; the name is cut to 15 bytes (the kernel's limit), never inside a
// UTF-8 sequence. Returns false when the system refused.
bool SetCurrentThreadName(const char *name);

// Suspends the calling thread for at least the given milliseconds (0 only yields).
void Sleep(std::uint32_t milliseconds);

// Suspends the calling thread for at least the given nanoseconds.
void SleepNanoseconds(std::uint64_t nanoseconds);

// Gives the processor to another ready thread.
void Yield();

// Processor pause hint for spin-wait loops.
void SpinPause();

// One operating-system thread. Not copyable or movable: other threads hold its address.
class Thread {
public:
  Thread() = default;
  // A thread still held at its gate is released without running its body and joined; a started
  // thread that was not joined is detached (it keeps running).
  ~Thread();
  Thread(const Thread &) = delete;
  Thread &operator=(const Thread &) = delete;

  // Creates the thread held at its start gate; the routine runs only after Start. Stack sizes below
  // kMinimumThreadStackSize are raised to it; 0 means the system default, raised likewise. Returns 0 or an errno
  // value (the object stays empty on failure). Fails with EBUSY when the object already has one.
  int Create(ThreadRoutine routine, void *parameter, std::size_t stackSize);

  // Opens the start gate; the routine begins. Does nothing when not created or already started.
  void Start();

  // Waits without time-out for the routine to end and releases the thread; stores the routine's
  // result when exitCode is given. False when there is no started, unjoined thread or the calling
  // thread is the thread itself.
  bool Join(std::uint32_t *exitCode = nullptr);

  // Waits at most the given milliseconds for the routine to end; true when it has ended (the
  // thread is then joined as by Join).
  bool TryJoin(std::uint32_t milliseconds, std::uint32_t *exitCode = nullptr);

  // Lets the thread run on by itself; the object becomes empty. Opens the gate first if needed.
  void Detach();

  // True once created and until joined or detached.
  bool IsCreated() const { return state_ != nullptr; }
  // True once Start has opened the gate.
  bool IsStarted() const;
  // True when the routine has returned (the thread may still be unjoined).
  bool HasFinished() const;
  // The thread's identifier, known from Create on; 0 when empty.
  ThreadId Id() const;
  // True when called from this thread.
  bool IsCurrent() const;
  // Names the thread (see SetCurrentThreadName); false when empty or refused.
  bool SetName(const char *name);
  // Applies a priority level (see ApplyThreadPriority); Failed when empty.
  PriorityResult SetPriority(int level);
  // The stack size actually reserved for the thread.
  std::size_t StackSize() const;

private:
  struct State;
  State *state_ = nullptr;
};

} // namespace Qelvane::Platform
