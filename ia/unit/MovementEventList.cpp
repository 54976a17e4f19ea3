#include "ia/unit/MovementEventList.h"

#include "core/files/Stream.h"

#include <algorithm>
#include <vector>

namespace Qelvane::IA {
namespace {

// Bytes of one saved int32 and of one saved event.
constexpr std::uint32_t kMovementWordBytes = 4;
constexpr std::uint32_t kMovementEventBytes = 2 * kMovementWordBytes;
// Handler kinds of the vehicles.
constexpr std::int32_t kMovementLandVehicleKind = 0;
constexpr std::int32_t kMovementHelicopterKind = 1;

void MovementWriteWord(TStream &stream, std::int32_t value) {
  stream.Write(&value, kMovementWordBytes);
}

bool MovementReadWord(TStream &stream, std::int32_t &value) {
  int status = 0;
  return stream.ReadWithStatus(&value, kMovementWordBytes, status) == kMovementWordBytes;
}

} // namespace

const char *GetMovementEventName(std::int32_t code) {
  static constexpr const char *kNames[] = {"VitesseNulle", "VitesseNonNulle",
                                           "Started",      "Interupted",
                                           "Finished",     "MouvementFinishedCantReachDestination"};
  if (code < 0 || code >= static_cast<std::int32_t>(std::size(kNames))) {
    return "Invalid";
  }
  return kNames[code];
}

bool IsVehicleOrHelicopterKind(std::int32_t handlerKind) {
  return handlerKind == kMovementLandVehicleKind || handlerKind == kMovementHelicopterKind;
}

TMovementEventList::TMovementEventList(const TMovementEventList &other) {
  for (std::uint32_t i = 0; i < other.Count; ++i) {
    AddEvent(other[i]);
  }
}

TMovementEventList &TMovementEventList::operator=(const TMovementEventList &other) {
  if (&other != this) {
    ClearEvents();
    for (std::uint32_t i = 0; i < other.Count; ++i) {
      AddEvent(other[i]);
    }
  }
  return *this;
}

TMovementEventList::~TMovementEventList() = default;

void TMovementEventList::AddEventToHeap(const TMovementEvent &event) {
  if (Count == kInPlaceCount + HeapCapacity) {
    const std::uint32_t total = (kInPlaceCount + HeapCapacity) * 2;
    auto heap = std::make_unique<TMovementEvent[]>(total - kInPlaceCount);
    std::copy(Heap.get(), Heap.get() + HeapCapacity, heap.get());
    Heap = std::move(heap);
    HeapCapacity = total - kInPlaceCount;
  }
  Heap[Count - kInPlaceCount] = event;
  ++Count;
}

void TMovementEventList::TakeEventsFrom(TMovementEventList &other) {
  if (&other == this) {
    return;
  }
  for (std::uint32_t i = 0; i < other.Count; ++i) {
    AddEvent(other[i]);
  }
  other.Count = 0;
}

void TMovementEventList::FillState(TStream &stream) const {
  MovementWriteWord(stream, kSaveMarker);
  MovementWriteWord(stream, static_cast<std::int32_t>(Count));
  for (std::uint32_t i = 0; i < Count; ++i) {
    MovementWriteWord(stream, (*this)[i].Code);
    MovementWriteWord(stream, (*this)[i].Value);
  }
  MovementWriteWord(stream, kSaveMarker);
}

bool TMovementEventList::LoadState(TStream &stream) {
  std::int32_t marker = 0;
  std::int32_t count = 0;
  if (!MovementReadWord(stream, marker) || !MovementReadWord(stream, count) || count < 0) {
    return false;
  }
  // The events and the closing marker must be there before anything is allocated.
  const std::uint32_t size = stream.GetSize();
  const std::uint32_t position = std::min(stream.GetPosition(), size);
  const std::uint64_t needed =
      std::uint64_t(static_cast<std::uint32_t>(count)) * kMovementEventBytes + kMovementWordBytes;
  if (needed > size - position) {
    return false;
  }
  std::vector<TMovementEvent> events(static_cast<std::uint32_t>(count));
  for (TMovementEvent &event : events) {
    if (!MovementReadWord(stream, event.Code) || !MovementReadWord(stream, event.Value)) {
      return false;
    }
  }
  if (!MovementReadWord(stream, marker)) {
    return false;
  }
  for (const TMovementEvent &event : events) {
    AddEvent(event);
  }
  return true;
}

} // namespace Qelvane::IA
