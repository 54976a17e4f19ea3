#pragma once
// The resource amounts of the job system: how many computing, disk, network and urgent computing
// slots a job needs, and how many the job list has left free. The scheduler dispatches a job only
// when the free amount covers its needs, which is what keeps, say, two disk reads from running at
// once on a one-slot budget. Four bytes, copied by value.
#include <cstdint>

namespace Qelvane {

// The four working-thread pools; a job's needs choose its pool.
enum EWorkingThreadPoolKind : std::uint32_t {
  WTPK_Disk = 0,
  WTPK_Asynchrone = 1,
  WTPK_HighPriority = 2,
  WTPK_Network = 3,
  WTPK_Count = 4,
};

struct TAsynchronousResources {
  std::uint8_t AsynchroneSlots = 0;
  std::uint8_t DiskSlots = 0;
  // Two 4-bit counts share the third byte: network in the low half, high priority in the high one.
  std::uint8_t NetworkSlots : 4 = 0;
  std::uint8_t HighPrioritySlots : 4 = 0;
  std::uint8_t Spare = 0;

  // One slot of one kind: the four needs the jobs of the engine declare.
  static TAsynchronousResources Disk();
  static TAsynchronousResources Asynchrone();
  static TAsynchronousResources HighPriority();
  static TAsynchronousResources Network();

  // Component by component; each count wraps within its own width, never into its neighbour.
  TAsynchronousResources operator+(const TAsynchronousResources &other) const;
  TAsynchronousResources operator-(const TAsynchronousResources &other) const;
  TAsynchronousResources &operator+=(const TAsynchronousResources &other);
  TAsynchronousResources &operator-=(const TAsynchronousResources &other);
  bool operator==(const TAsynchronousResources &other) const;

  // True when every component is at least the other's.
  bool Covers(const TAsynchronousResources &other) const;
  // The pool that runs a job with these needs: computing, else high priority, else network,
  // else disk.
  EWorkingThreadPoolKind PoolKind() const;
};

static_assert(sizeof(TAsynchronousResources) == 4, "resource amounts are copied as one word");

} // namespace Qelvane
