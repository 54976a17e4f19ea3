// Resident memory of the process as the system counts it, and the page faults it took to get
// there: what the allocator benchmarks report next to their speed, since an allocator can buy
// speed with memory, and every page it gives back and takes again costs a fault. The peak can be
// reset, so that one process can measure several phases.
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

// Minor page faults of the whole process so far (pages mapped in without reading a file or swap:
// mostly fresh zero-filled pages); 0 when unknown. Differences measure a phase.
std::size_t MinorPageFaults();

} // namespace Qelvane::Platform
