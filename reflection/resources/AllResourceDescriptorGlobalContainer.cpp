#include "reflection/resources/AllResourceDescriptorGlobalContainer.h"

#include "core/runtime/LoadingManager.h"
#include "reflection/resources/ResourceDescriptorWithUsefulnessMask.h"

#include <algorithm>

namespace Qelvane {

namespace ResourceContainerDetail {

constexpr std::uintptr_t RemovedBit = 1;

bool IsValidKind(std::int32_t kind) {
  return kind >= 0 && kind < TAllResourceDescriptorGlobalContainer::KindCount;
}

TResourceDescriptorWithUsefulnessMask *DescriptorOf(std::uintptr_t entry) {
  return reinterpret_cast<TResourceDescriptorWithUsefulnessMask *>(entry & ~RemovedBit);
}

void TickLoading() {
  if (TLoadingManager *manager = TLoadingManager::GetInstance()) {
    manager->Tick();
  }
}

} // namespace ResourceContainerDetail

using namespace ResourceContainerDetail;

TAllResourceDescriptorGlobalContainer::TAllResourceDescriptorGlobalContainer()
    : Meta::TSingleton<TAllResourceDescriptorGlobalContainer, 0>(this) {}

TAllResourceDescriptorGlobalContainer::TKindSlot &
TAllResourceDescriptorGlobalContainer::Slot(std::int32_t kind) {
  return Slots[kind];
}

const TAllResourceDescriptorGlobalContainer::TKindSlot &
TAllResourceDescriptorGlobalContainer::GetSlot(std::int32_t kind) const {
  return Slots[kind];
}

void TAllResourceDescriptorGlobalContainer::ActivateKind(std::int32_t kind) {
  if (IsValidKind(kind)) {
    Slot(kind).Active = true;
  }
}

bool TAllResourceDescriptorGlobalContainer::IsKindActive(std::int32_t kind) const {
  return IsValidKind(kind) && Slots[kind].Active;
}

bool TAllResourceDescriptorGlobalContainer::RegisterIfActive(
    TResourceDescriptorWithUsefulnessMask *descriptor, std::int32_t kind) {
  if (!IsKindActive(kind)) {
    return false;
  }
  RegisterInSlot(kind, descriptor);
  return true;
}

void TAllResourceDescriptorGlobalContainer::UnregisterIfActive(
    TResourceDescriptorWithUsefulnessMask *descriptor, std::int32_t kind) {
  if (IsKindActive(kind)) {
    UnregisterFromSlot(kind, descriptor);
  }
}

void TAllResourceDescriptorGlobalContainer::RegisterInSlot(
    std::int32_t kind, TResourceDescriptorWithUsefulnessMask *descriptor) {
  if (!IsValidKind(kind)) {
    return;
  }
  TKindSlot &slot = Slot(kind);
  slot.Descriptors.push_back(reinterpret_cast<std::uintptr_t>(descriptor));
  // By index: a Fill may add requests to this slot.
  for (std::uint32_t i = 0; i < slot.FillRequests.size(); ++i) {
    const TFillRequest request = slot.FillRequests[i];
    if (descriptor->Matches(request.A, request.B)) {
      descriptor->Fill(request.Parameter);
      TickLoading();
    }
  }
  slot.Sorted = false;
}

void TAllResourceDescriptorGlobalContainer::UnregisterFromSlot(
    std::int32_t kind, TResourceDescriptorWithUsefulnessMask *descriptor) {
  if (!IsValidKind(kind)) {
    return;
  }
  TKindSlot &slot = Slot(kind);
  if (!slot.Sorted || (slot.PendingRemovals > CompactionPendingThreshold &&
                       slot.Descriptors.size() < 2 * slot.PendingRemovals)) {
    Compact(kind);
  }
  // Marking keeps the address order: descriptors are aligned, so address | 1 stays below the
  // next descriptor's address.
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(descriptor);
  std::uintptr_t *entry = std::lower_bound(
      slot.Descriptors.begin(), slot.Descriptors.end(), address,
      [](std::uintptr_t e, std::uintptr_t value) { return (e & ~RemovedBit) < value; });
  if (entry == slot.Descriptors.end() || (*entry & ~RemovedBit) != address ||
      (*entry & RemovedBit) != 0) {
    return;
  }
  *entry |= RemovedBit;
  ++slot.PendingRemovals;
}

void TAllResourceDescriptorGlobalContainer::Compact(std::int32_t kind) {
  if (!IsValidKind(kind)) {
    return;
  }
  TKindSlot &slot = Slot(kind);
  if (!slot.Sorted || slot.PendingRemovals != 0) {
    std::sort(slot.Descriptors.begin(), slot.Descriptors.end(),
              [](std::uintptr_t a, std::uintptr_t b) {
                const bool aRemoved = (a & RemovedBit) != 0;
                const bool bRemoved = (b & RemovedBit) != 0;
                if (aRemoved != bRemoved) {
                  return bRemoved;
                }
                return !aRemoved && a < b;
              });
    slot.Sorted = true;
  }
  if (slot.PendingRemovals != 0) {
    slot.Descriptors.Resize(slot.Descriptors.size() - slot.PendingRemovals);
    slot.PendingRemovals = 0;
  }
}

template <class F>
void TAllResourceDescriptorGlobalContainer::ForEachMatching(std::uint16_t a, std::uint16_t b,
                                                            std::int32_t kind, F &&action) {
  if (!IsValidKind(kind)) {
    return;
  }
  if (Slot(kind).PendingRemovals != 0) {
    Compact(kind);
  }
  TKindSlot &slot = Slot(kind);
  for (std::uint32_t i = 0; i < slot.Descriptors.size(); ++i) {
    TResourceDescriptorWithUsefulnessMask *descriptor = DescriptorOf(slot.Descriptors[i]);
    if (descriptor->Matches(a, b)) {
      action(*descriptor);
    }
  }
}

void TAllResourceDescriptorGlobalContainer::FillMatching(std::uint16_t a, std::uint16_t b,
                                                         std::int32_t kind,
                                                         std::int32_t parameter) {
  ForEachMatching(a, b, kind, [&](TResourceDescriptorWithUsefulnessMask &descriptor) {
    descriptor.Fill(parameter);
    TickLoading();
  });
}

void TAllResourceDescriptorGlobalContainer::UnfillMatching(std::uint16_t a, std::uint16_t b,
                                                           std::int32_t kind,
                                                           std::int32_t parameter) {
  ForEachMatching(a, b, kind, [&](TResourceDescriptorWithUsefulnessMask &descriptor) {
    descriptor.Unfill(parameter);
  });
}

void TAllResourceDescriptorGlobalContainer::AddFillRequest(std::uint16_t a, std::uint16_t b,
                                                           std::int32_t kind,
                                                           std::int32_t parameter) {
  if (IsValidKind(kind)) {
    Slot(kind).FillRequests.push_back(TFillRequest{a, b, parameter});
  }
}

std::uint32_t TAllResourceDescriptorGlobalContainer::RemoveFillRequest(std::uint16_t a,
                                                                       std::uint16_t b,
                                                                       std::int32_t kind,
                                                                       std::int32_t parameter) {
  if (!IsValidKind(kind)) {
    return 0;
  }
  evector<TFillRequest> &requests = Slot(kind).FillRequests;
  const std::uint32_t count = requests.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    const TFillRequest &request = requests[i];
    if (request.A == a && request.B == b && request.Parameter == parameter) {
      if (i + 1 != count) {
        requests[i] = requests[count - 1];
      }
      requests.pop_back();
      return i;
    }
  }
  return count;
}

} // namespace Qelvane
