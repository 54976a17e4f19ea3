#include "application/jobs/AsynchronousResources.h"

namespace Qelvane {

namespace {

TAsynchronousResources AsynchronousResourcesOf(std::uint8_t asynchrone, std::uint8_t disk,
                                               std::uint8_t network, std::uint8_t highPriority) {
  TAsynchronousResources resources;
  resources.AsynchroneSlots = asynchrone;
  resources.DiskSlots = disk;
  resources.NetworkSlots = network & 0xF;
  resources.HighPrioritySlots = highPriority & 0xF;
  return resources;
}

} // namespace

TAsynchronousResources TAsynchronousResources::Disk() {
  return AsynchronousResourcesOf(0, 1, 0, 0);
}

TAsynchronousResources TAsynchronousResources::Asynchrone() {
  return AsynchronousResourcesOf(1, 0, 0, 0);
}

TAsynchronousResources TAsynchronousResources::HighPriority() {
  return AsynchronousResourcesOf(0, 0, 0, 1);
}

TAsynchronousResources TAsynchronousResources::Network() {
  return AsynchronousResourcesOf(0, 0, 1, 0);
}

TAsynchronousResources TAsynchronousResources::operator+(const TAsynchronousResources &o) const {
  return AsynchronousResourcesOf(
      static_cast<std::uint8_t>(AsynchroneSlots + o.AsynchroneSlots),
      static_cast<std::uint8_t>(DiskSlots + o.DiskSlots),
      static_cast<std::uint8_t>(NetworkSlots + o.NetworkSlots),
      static_cast<std::uint8_t>(HighPrioritySlots + o.HighPrioritySlots));
}

TAsynchronousResources TAsynchronousResources::operator-(const TAsynchronousResources &o) const {
  return AsynchronousResourcesOf(
      static_cast<std::uint8_t>(AsynchroneSlots - o.AsynchroneSlots),
      static_cast<std::uint8_t>(DiskSlots - o.DiskSlots),
      static_cast<std::uint8_t>(NetworkSlots - o.NetworkSlots),
      static_cast<std::uint8_t>(HighPrioritySlots - o.HighPrioritySlots));
}

TAsynchronousResources &TAsynchronousResources::operator+=(const TAsynchronousResources &o) {
  return *this = *this + o;
}

TAsynchronousResources &TAsynchronousResources::operator-=(const TAsynchronousResources &o) {
  return *this = *this - o;
}

bool TAsynchronousResources::operator==(const TAsynchronousResources &o) const {
  return AsynchroneSlots == o.AsynchroneSlots && DiskSlots == o.DiskSlots &&
         NetworkSlots == o.NetworkSlots && HighPrioritySlots == o.HighPrioritySlots;
}

bool TAsynchronousResources::Covers(const TAsynchronousResources &o) const {
  return AsynchroneSlots >= o.AsynchroneSlots && DiskSlots >= o.DiskSlots &&
         NetworkSlots >= o.NetworkSlots && HighPrioritySlots >= o.HighPrioritySlots;
}

EWorkingThreadPoolKind TAsynchronousResources::PoolKind() const {
  if (AsynchroneSlots != 0) {
    return WTPK_Asynchrone;
  }
  if (HighPrioritySlots != 0) {
    return WTPK_HighPriority;
  }
  if (NetworkSlots != 0) {
    return WTPK_Network;
  }
  return WTPK_Disk;
}

} // namespace Qelvane
