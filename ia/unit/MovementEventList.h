// What happened to a unit's movement during one tick: a short list of movement events (an event
// code and a 32-bit value) that the unit's movement handler fills, hands to the unit and saves
// with its movement data. Most ticks bring a handful of events, so the first four live in the
// list itself and only longer lists use a heap array, which doubles the total capacity (8, 16,
// ...) when it fills.
#pragma once

#include <cstdint>
#include <memory>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

struct TMovementEvent {
  // The unit's speed became zero.
  static constexpr std::int32_t kVitesseNulle = 0;
  // Its speed became non-zero.
  static constexpr std::int32_t kVitesseNonNulle = 1;
  static constexpr std::int32_t kStarted = 2;
  static constexpr std::int32_t kInterupted = 3;
  static constexpr std::int32_t kFinished = 4;
  static constexpr std::int32_t kMouvementFinishedCantReachDestination = 5;

  std::int32_t Code = 0;
  std::int32_t Value = 0;
  bool operator==(const TMovementEvent &) const = default;
};

// The name of an event code; "Invalid" for codes outside 0 to 5.
const char *GetMovementEventName(std::int32_t code);

// True for the movement handlers of vehicles: kinds 0 (land vehicle) and 1 (helicopter); false
// for 2 (barycentre), 3 (corpse), 4 (guided missile) and any other kind.
bool IsVehicleOrHelicopterKind(std::int32_t handlerKind);

class TMovementEventList {
public:
  // Events stored in the list itself.
  static constexpr std::uint32_t kInPlaceCount = 4;
  // The saved list opens and closes with this marker.
  static constexpr std::int32_t kSaveMarker = 0x1FAF8;

  TMovementEventList() = default;
  TMovementEventList(const TMovementEventList &other);
  TMovementEventList &operator=(const TMovementEventList &other);
  ~TMovementEventList();

  void AddEvent(std::int32_t code, std::int32_t value) { AddEvent(TMovementEvent{code, value}); }
  void AddEvent(const TMovementEvent &event) {
    // A tick rarely brings more than four events: the in-place case stays inline.
    if (Count < kInPlaceCount) {
      InPlace[Count++] = event;
      return;
    }
    AddEventToHeap(event);
  }
  // Appends every event of the other list in order, then empties the other list.
  void TakeEventsFrom(TMovementEventList &other);
  // Empties the list; the heap array stays for the next events.
  void ClearEvents() { Count = 0; }
  // True when some event is "Started".
  bool HasStarted() const {
    const std::uint32_t inPlace = Count < kInPlaceCount ? Count : kInPlaceCount;
    for (std::uint32_t i = 0; i < inPlace; ++i) {
      if (InPlace[i].Code == TMovementEvent::kStarted) {
        return true;
      }
    }
    for (std::uint32_t i = kInPlaceCount; i < Count; ++i) {
      if (Heap[i - kInPlaceCount].Code == TMovementEvent::kStarted) {
        return true;
      }
    }
    return false;
  }

  std::uint32_t GetCount() const { return Count; }
  const TMovementEvent &operator[](std::uint32_t index) const {
    return index < kInPlaceCount ? InPlace[index] : Heap[index - kInPlaceCount];
  }
  // Events of the heap array (0 while all fit in place).
  std::uint32_t GetHeapCapacity() const { return HeapCapacity; }

  // The marker, the count, each event's code and value, the marker (little-endian int32s).
  void FillState(TStream &stream) const;
  // Appends the saved events to the list. A saved count that is negative or larger than the
  // stream's remaining bytes can hold, or a stream that ends early, refuses the load: the list
  // keeps what it held, nothing is allocated, and the answer is false.
  bool LoadState(TStream &stream);

private:
  // Appends past the in-place events, doubling the total capacity when it is full.
  void AddEventToHeap(const TMovementEvent &event);

  TMovementEvent InPlace[kInPlaceCount];
  std::unique_ptr<TMovementEvent[]> Heap;
  std::uint32_t Count = 0;
  std::uint32_t HeapCapacity = 0;
};

} // namespace Qelvane::IA
