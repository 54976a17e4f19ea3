// Resident memory of the process as the system counts it: what the allocator benchmarks report
// next to their speed, since an allocator can buy speed with memory. The peak can be reset, so
// that one process can measure several phases.
#pragma once

#include <cstddef>

namespace Qelvane::Platform {

// Bytes of the process currently resident in physical memory; 0 when unknown.
std::size_t ResidentBytes();

// Highest resident bytes since the process started or since the last ResetPeakResident; 0 when
// unknown.
std::size_t PeakResidentBytes();

// Starts the peak over from the current resident bytes; false when the system cannot.
bool ResetPeakResident();

} // namespace Qelvane::Platform
