// The process-wide hooks of the network layer: where its blocks come from (packets and packet
// writers), where its log lines go, and what an assertion of the layer does. The program's entry
// installs its own once, before any network object exists; until then the defaults use the C
// run-time allocator, write log lines to standard error and report assertions to the debug
// output. Log lines of severity 1, 2 and 3 are also counted, one counter per severity, so that a
// status view can tell how many problems the layer met even when the lines are discarded.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane::Network {

// Severities of log lines.
enum : std::int32_t {
  kLogInformation = 0,
  kLogWarning = 1,
  kLogError = 2,
  kLogSevere = 3,
};

using TAllocateFunction = void *(*)(std::size_t size);
using TReallocateFunction = void *(*)(void *block, std::size_t size);
using TFreeFunction = void (*)(void *block);
using TLogFunction = void (*)(std::int32_t severity, const char *text);
using TAssertFunction = void (*)(const char *file, std::uint32_t line, const char *message);

// Replaces the three allocation functions (null keeps the C run-time's for that one).
void SetAllocationHooks(TAllocateFunction allocate, TReallocateFunction reallocate,
                        TFreeFunction free);
// Replaces the log function (null restores the default).
void SetLogCallback(TLogFunction log);
// Replaces the assertion function (null restores the default).
void SetAssertCallback(TAssertFunction assertion);
// Installs the program's hooks: assertions ignored, blocks from the program's tagged heap, log
// lines discarded (still counted).
void InstallProcessNetworkHooks();

// A block of at least size bytes from the allocation hook; throws std::bad_alloc when it fails.
void *NetworkAllocate(std::size_t size);
// The block resized through the reallocation hook, first bytes kept; throws std::bad_alloc when it
// fails (the old block then stays valid).
void *NetworkReallocate(void *block, std::size_t size);
// Returns a block to the free hook; null does nothing.
void NetworkFree(void *block);

// Counts the line when its severity is 1, 2 or 3, then hands it to the log hook.
void NetworkLog(std::int32_t severity, const char *text);
// Reports a broken expectation of the layer through the assertion hook.
void NetworkAssert(const char *file, std::uint32_t line, const char *message);
// Log lines of that severity (1, 2 or 3) since the start; 0 for any other severity.
std::uint64_t GetNetworkLogCount(std::int32_t severity);

} // namespace Qelvane::Network
