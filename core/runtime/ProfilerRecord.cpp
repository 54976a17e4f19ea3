#include "core/runtime/ProfilerRecord.h"

#include "core/runtime/TimeBase.h"

namespace Qelvane {

double TProfilerRecord::GetTotalSeconds() {
  TScopedLock lock(TotalLock);
  return TotalSeconds;
}

std::uint32_t TProfilerRecord::GetLongScopeCount() {
  TScopedLock lock(LongScopeLock);
  return LongScopeCount;
}

void TProfilerRecord::OnScopeEnd(double seconds) {
  {
    TScopedLock lock(TotalLock);
    TotalSeconds += seconds;
  }
  if (seconds > kLongScopeSeconds) {
    TScopedLock lock(LongScopeLock);
    ++LongScopeCount;
  }
}

TProfilerRecord &GetAllocatorProfilerRecord() {
  static TProfilerRecord record("Profiler Allocator");
  return record;
}

TProfilerRecord &GetLocalAllocatorProfilerRecord() {
  static TProfilerRecord record("Profiler Local Allocator");
  return record;
}

TProfilerScope::TProfilerScope(TProfilerRecord &record)
    : Record(record), StartStamp(GetPerformanceCounter()) {
  Record.OnScopeStart();
}

TProfilerScope::~TProfilerScope() {
  Record.OnScopeEnd(ElapsedSeconds(StartStamp, GetPerformanceCounter()));
}

} // namespace Qelvane
