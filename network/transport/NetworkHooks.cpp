#include "network/transport/NetworkHooks.h"

#include "core/memory/Allocation.h"
#include "core/platform/DebugOutput.h"
#include "core/platform/System.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace Qelvane::Network {
namespace {

void WriteLogToStandardError(std::int32_t, const char *text) {
  std::fputs(text, stderr);
}

// The default of a debug build's assertion: the place and the message in the debug output, and a
// stop in the debugger when one watches (without one the trap would end the process).
void ReportAssertionToDebugOutput(const char *file, std::uint32_t line, const char *message) {
  char place[32];
  std::snprintf(place, sizeof place, ":%u", line);
  Platform::WriteDebugOutput(std::string(file) + place + ": " + message);
  if (Platform::IsDebuggerAttached()) {
    Platform::BreakIntoDebugger();
  }
}

void *AllocateFromCRuntime(std::size_t size) {
  return std::malloc(size);
}
void *ReallocateFromCRuntime(void *block, std::size_t size) {
  return std::realloc(block, size);
}
void FreeToCRuntime(void *block) {
  std::free(block);
}

void *AllocateFromTaggedHeap(std::size_t size) {
  return Qelvane_malloc(AllocationKindStandard, size);
}
void *ReallocateFromTaggedHeap(void *block, std::size_t size) {
  try {
    return Qelvane_realloc(block, size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
void FreeToTaggedHeap(void *block) {
  Qelvane_free(AllocationKindStandard, block);
}

void DiscardLogLine(std::int32_t, const char *) {}
void IgnoreAssertion(const char *, std::uint32_t, const char *) {}

// Written once by the entry before any network thread starts, read by every thread after: atomics
// keep the late reads well defined without ordering anything else.
std::atomic<TAllocateFunction> gAllocate{&AllocateFromCRuntime};
std::atomic<TReallocateFunction> gReallocate{&ReallocateFromCRuntime};
std::atomic<TFreeFunction> gFree{&FreeToCRuntime};
std::atomic<TLogFunction> gLog{&WriteLogToStandardError};
std::atomic<TAssertFunction> gAssert{&ReportAssertionToDebugOutput};

// Problems counted by severity 1, 2 and 3.
constexpr std::int32_t kFirstCountedSeverity = kLogWarning;
constexpr std::int32_t kLastCountedSeverity = kLogSevere;
std::atomic<std::uint64_t> gLogCounts[kLastCountedSeverity - kFirstCountedSeverity + 1];

} // namespace

void SetAllocationHooks(TAllocateFunction allocate, TReallocateFunction reallocate,
                        TFreeFunction free) {
  gAllocate.store(allocate != nullptr ? allocate : &AllocateFromCRuntime);
  gReallocate.store(reallocate != nullptr ? reallocate : &ReallocateFromCRuntime);
  gFree.store(free != nullptr ? free : &FreeToCRuntime);
}

void SetLogCallback(TLogFunction log) {
  gLog.store(log != nullptr ? log : &WriteLogToStandardError);
}

void SetAssertCallback(TAssertFunction assertion) {
  gAssert.store(assertion != nullptr ? assertion : &ReportAssertionToDebugOutput);
}

void InstallProcessNetworkHooks() {
  SetAssertCallback(&IgnoreAssertion);
  SetAllocationHooks(&AllocateFromTaggedHeap, &ReallocateFromTaggedHeap, &FreeToTaggedHeap);
  SetLogCallback(&DiscardLogLine);
}

void *NetworkAllocate(std::size_t size) {
  void *block = gAllocate.load(std::memory_order_relaxed)(size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

void *NetworkReallocate(void *block, std::size_t size) {
  void *resized = gReallocate.load(std::memory_order_relaxed)(block, size);
  if (resized == nullptr) {
    throw std::bad_alloc();
  }
  return resized;
}

void NetworkFree(void *block) {
  if (block != nullptr) {
    gFree.load(std::memory_order_relaxed)(block);
  }
}

void NetworkLog(std::int32_t severity, const char *text) {
  if (severity >= kFirstCountedSeverity && severity <= kLastCountedSeverity) {
    gLogCounts[severity - kFirstCountedSeverity].fetch_add(1, std::memory_order_relaxed);
  }
  gLog.load(std::memory_order_relaxed)(severity, text);
}

void NetworkAssert(const char *file, std::uint32_t line, const char *message) {
  gAssert.load(std::memory_order_relaxed)(file, line, message);
}

std::uint64_t GetNetworkLogCount(std::int32_t severity) {
  if (severity < kFirstCountedSeverity || severity > kLastCountedSeverity) {
    return 0;
  }
  return gLogCounts[severity - kFirstCountedSeverity].load(std::memory_order_relaxed);
}

} // namespace Qelvane::Network
