// The program-wide register of loaded resource descriptors, one slot per resource kind. A mounted
// data pack adds a fill request (two 16-bit masks, a parameter) to its kind's slot; every
// descriptor registering while the request lives and matching its masks is filled at once, and
// the pack's loading step fills the descriptors already registered with FillMatching. Slots
// keep their descriptors in address order with lazy removal, so that the many descriptors of a
// level leave in amortised constant time. The container takes no lock: one thread at a time.
// It does not own the descriptors (their NDF database does).
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TResourceDescriptorWithUsefulnessMask;

class TAllResourceDescriptorGlobalContainer
    : public Meta::TSingleton<TAllResourceDescriptorGlobalContainer, 0> {
public:
  // Resource kinds 0 to 19; the concrete descriptors use 1 to 4.
  static constexpr std::int32_t KindCount = 20;
  // Compaction waits for more than this many pending removals...
  static constexpr std::uint32_t CompactionPendingThreshold = 10;

  struct TFillRequest {
    std::uint16_t A = 0;
    std::uint16_t B = 0;
    std::int32_t Parameter = 0;
  };

  struct TKindSlot {
    // Descriptor addresses; a removed entry has its lowest bit set until the next compaction.
    evector<std::uintptr_t> Descriptors;
    evector<TFillRequest> FillRequests;
    std::uint32_t PendingRemovals = 0;
    bool Sorted = false;
    bool Active = false;
  };

  // Publishes the container; all slots inactive and empty.
  TAllResourceDescriptorGlobalContainer();
  ~TAllResourceDescriptorGlobalContainer() override = default;

  // The slot starts managing its kind.
  void ActivateKind(std::int32_t kind);
  // The same under the name other subsystems use.
  void EnableKind(std::int32_t kind) { ActivateKind(kind); }
  // True when the kind is valid and its slot active.
  bool IsKindActive(std::int32_t kind) const;

  // RegisterInSlot when the slot is active; answers whether it registered.
  bool RegisterIfActive(TResourceDescriptorWithUsefulnessMask *descriptor, std::int32_t kind);
  // UnregisterFromSlot when the slot is active.
  void UnregisterIfActive(TResourceDescriptorWithUsefulnessMask *descriptor, std::int32_t kind);
  // Appends the descriptor and fills it once per matching request, in request order.
  void RegisterInSlot(std::int32_t kind, TResourceDescriptorWithUsefulnessMask *descriptor);
  // Marks the descriptor's entry removed; an absent descriptor changes nothing.
  void UnregisterFromSlot(std::int32_t kind, TResourceDescriptorWithUsefulnessMask *descriptor);
  // Sorts the slot's vector (live entries by address first) and drops the removed entries.
  void Compact(std::int32_t kind);

  // Fill(parameter) of every matching descriptor in vector order, with a loading tick after each.
  void FillMatching(std::uint16_t a, std::uint16_t b, std::int32_t kind, std::int32_t parameter);
  // Unfill(parameter) of every matching descriptor.
  void UnfillMatching(std::uint16_t a, std::uint16_t b, std::int32_t kind, std::int32_t parameter);

  // Appends a request to the kind's slot.
  void AddFillRequest(std::uint16_t a, std::uint16_t b, std::int32_t kind, std::int32_t parameter);
  // Removes the first equal request, the last one taking its place; answers its index, the
  // request count when none matched, or 0 when the slot has no request.
  std::uint32_t RemoveFillRequest(std::uint16_t a, std::uint16_t b, std::int32_t kind,
                                  std::int32_t parameter);

  // The kind's slot (valid kinds only).
  const TKindSlot &GetSlot(std::int32_t kind) const;

private:
  TKindSlot &Slot(std::int32_t kind);
  // Calls action(descriptor) for every descriptor of a valid kind's slot matching (a, b), in
  // vector order, after compacting pending removals away.
  template <class F>
  void ForEachMatching(std::uint16_t a, std::uint16_t b, std::int32_t kind, F &&action);

  TKindSlot Slots[KindCount];
};

} // namespace Qelvane
