#pragma once
// Call stacks of diagnostics: assertion reports, error boxes and gameplay debug reports show the
// stack of the thread that raised them. A capture keeps the return addresses in a small pooled
// array (nothing else is allocated); symbols are looked up only when a stack is dumped, once per
// address for the whole run. Without symbols a dump still prints one line per frame, with empty
// names and files and line 0.
#include "core/runtime/QelString.h"

#include <cstdint>
#include <iosfwd>

namespace Qelvane {

class TAbstractCallStack {
public:
  virtual ~TAbstractCallStack() = default;
};

class TSimpleCallStack : public TAbstractCallStack {
public:
  // Frames every caller asks for, and the size of the larger address array.
  static constexpr uint32_t kMaximumFrames = 62;
  // Size of the smaller address array: stacks of fewer frames take theirs from its pool.
  static constexpr uint32_t kSmallArrayFrames = 32;

  // An empty stack.
  TSimpleCallStack() = default;
  // Captures the calling thread's return addresses, skipping skip frames above the caller and
  // keeping at most ExpectedMaximum(skip, maximum); the complete flag is cleared when that many
  // were kept (the stack may have been cut).
  TSimpleCallStack(uint32_t skip, uint32_t maximum, uint32_t threadId);
  // Deep copies: a new array from the pools.
  TSimpleCallStack(const TSimpleCallStack &other);
  TSimpleCallStack &operator=(const TSimpleCallStack &other);
  // Gives the array back to its pool.
  ~TSimpleCallStack() override;

  // The number of frames a capture keeps: the maximum, but 60 - (skip + 1) when skip + 1 plus the
  // maximum reaches 62 (the capture window of 62 frames includes the capture's own frames).
  static uint32_t ExpectedMaximum(uint32_t skip, uint32_t maximum);

  uint32_t GetThreadId() const { return m_ThreadId; }
  bool IsComplete() const { return m_Complete; }
  uint32_t GetFrameCount() const { return m_FrameCount; }
  // The return addresses, innermost first; null when there is none.
  void *const *GetFrames() const { return m_Frames; }

private:
  uint32_t m_ProcessId = 0;
  uint32_t m_Reserved = 0;
  uint32_t m_ThreadId = 0;
  bool m_Complete = true;
  uint32_t m_FrameCount = 0;
  void **m_Frames = nullptr;
};

// The symbol of one return address, resolved lazily and cached for the whole run.
struct TSymbolRecord {
  const void *Address = nullptr;
  uint32_t ProcessId = 0;
  bool NameResolved = false;
  bool LineResolved = false;
  std::string Name;
  std::string File;
  int Line = 0;

  // Looks the name up once; a failed look-up is not retried.
  void ResolveName();
  // Looks the source line up once; a failed look-up is not retried.
  void ResolveLine();
  // Writes "\"<file>\" line <line> <name>" into the buffer, cut to its size.
  void FormatLine(char *buffer, std::size_t size);
};

// An array for count (1 to 62) return addresses: the 32-address pool for counts below 32, the
// 62-address pool otherwise. Ends the process when no array can be had.
void **AllocateCallStackFrames(uint32_t count);
// Gives an array back to the pool chosen by its count; null is ignored.
void FreeCallStackFrames(void **frames, uint32_t count);
// Arrays of a pool (32 or 62 addresses) currently handed out.
uint32_t GetCallStackFramePoolLiveCount(uint32_t arraySize);

// One line per frame, innermost first, each followed by a line end. An empty stack writes
// "Callstack dump error." to the debug output and nothing to the stream. Dumps are serialised.
void DumpCallStack(std::ostream &stream, const TSimpleCallStack &stack);
void DumpCallStack(std::wostream &stream, const TSimpleCallStack &stack);

// A copy of the cached symbol record of an address (created on first request).
TSymbolRecord GetSymbolRecord(const void *address, uint32_t processId);

// How many platform symbol look-ups (names and lines) have run so far.
uint32_t GetSymbolLookupCount();

// The calling thread's stack as text, one line per frame (skip frames above the caller, at most
// 62), as error boxes and assertion reports show it.
TQelString<char> CaptureCallStackText(uint32_t skip = 0);

} // namespace Qelvane
