// Named timing records for profiling hot paths: a scope bound to a record counts itself, measures
// its duration with the performance counter and adds it to the record's total, and counts the
// scopes that took longer than 0.1 ms. The allocators have one record each.
#pragma once

#include "core/runtime/CriticalSection.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TProfilerRecord {
public:
  // Scopes longer than this are counted apart (0.1 ms).
  static constexpr double kLongScopeSeconds = 0.0001;

  explicit TProfilerRecord(const char *name) : Name(name) {}

  const char *GetName() const { return Name; }
  // Scopes started so far.
  std::uint32_t GetScopeCount() const { return ScopeCount.load(std::memory_order_relaxed); }
  // Seconds spent in ended scopes.
  double GetTotalSeconds();
  // Ended scopes that took longer than kLongScopeSeconds.
  std::uint32_t GetLongScopeCount();

  // Counts a scope that starts.
  void OnScopeStart() { ScopeCount.fetch_add(1, std::memory_order_relaxed); }
  // Adds an ended scope's duration.
  void OnScopeEnd(double seconds);

private:
  const char *Name;
  std::atomic<std::uint32_t> ScopeCount{0};
  TCriticalSection TotalLock;
  double TotalSeconds = 0;
  TCriticalSection LongScopeLock;
  std::uint32_t LongScopeCount = 0;
};

// "Profiler Allocator" and "Profiler Local Allocator", made on first request.
TProfilerRecord &GetAllocatorProfilerRecord();
TProfilerRecord &GetLocalAllocatorProfilerRecord();

// Times its own lifetime into a record.
class TProfilerScope {
public:
  explicit TProfilerScope(TProfilerRecord &record);
  ~TProfilerScope();
  TProfilerScope(const TProfilerScope &) = delete;
  TProfilerScope &operator=(const TProfilerScope &) = delete;

private:
  TProfilerRecord &Record;
  std::int64_t StartStamp;
};

} // namespace Qelvane
