// Regions of address space taken straight from the system, for the pooled allocator's arenas and
// large blocks. Every region is recorded in a process-wide registry (base, size, committed state,
// owner), so that a release can insist on whole committed regions taken from their bases: a
// range that is not made of such regions is refused instead of tearing holes into neighbouring
// mappings. Adjacent regions may be released together in one call.
#pragma once

#include <cstddef>

namespace Qelvane::Platform {

// Size of a memory page of the system (a power of two).
std::size_t VirtualPageSize();

// Reserves an inaccessible region of size bytes (rounded up to whole pages) tagged with owner;
// null on failure or for size 0.
void *VirtualReserve(std::size_t size, const void *owner);

// Makes a whole reserved region readable and writable (zero-filled); false when base is not the
// base of a reserved, uncommitted region or the system refused.
bool VirtualCommit(void *base);

// Makes pages [address, address + size) of a reserved region readable and writable (zero-filled
// where never used), leaving the region's record as it is: for callers that carve a large
// reservation step by step and never release it. False when the system refused.
bool VirtualCommitPart(void *address, std::size_t size);

// Gives the memory of pages [address, address + size) of a committed part back to the system;
// they stay readable and writable and read as zero when next touched.
void VirtualDiscardPart(void *address, std::size_t size);

// Reserves and commits a zero-filled region of size bytes (rounded up to whole pages) tagged with
// owner; null on failure or for size 0.
void *VirtualAllocate(std::size_t size, const void *owner);

// Outcome of VirtualRelease.
struct VirtualReleaseResult {
  bool complete = false; // the whole range was released
  std::size_t bytes = 0; // bytes given back, also when the walk stopped early
};

// Releases [base, base + size) part by part: each part must start where the previous one ended,
// be the base of a committed region and fit in what is left. Stops at the first part that does
// not qualify (complete false), keeping it and everything after it.
VirtualReleaseResult VirtualRelease(void *base, std::size_t size);

// Releases every region tagged with owner; returns the bytes given back.
std::size_t VirtualReleaseOwned(const void *owner);

// Number of regions in the registry (for checks of leaks in tests).
std::size_t VirtualRegionCount();

// Around a fork: holds the registry's lock, so that no other thread holds it at the moment of the
// fork (the child's only thread would wait for it forever at its first mapping), and releases it
// afterwards in the parent and in the child. Callers that map regions under locks of their own
// take it after those locks, in their own fork handlers.
void VirtualMemoryLockForFork();
void VirtualMemoryUnlockAfterFork();

} // namespace Qelvane::Platform
