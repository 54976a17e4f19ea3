// Markers over playable units that tell a side when an enemy it can see comes near one of its
// units. Each marked unit holds an entry whose index stays valid for its life (freed entries are
// reused, never moved); every tick half of the entries are re-examined, alternating halves, and a
// marker is shown or hidden only when its detected state changes. The display is presentation
// only: the state lives in the entries and nothing of it is saved. Simulation thread only.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TGeoDBWithTimer;

// Where shown and hidden markers go (the presentation side).
class IVisibilityMarkerDisplay {
public:
  virtual ~IVisibilityMarkerDisplay() = default;
  // The unit's marker fades in (shown) or out.
  virtual void SetMarkerShown(TBaseUnite &unit, bool shown) = 0;
};

class TVisibilityMarkers {
public:
  // How near a seen enemy must come to set a marker off.
  static constexpr float kDetectionRadius = 52000.0f;
  // Unit flags an enemy must both carry to set a marker off.
  static constexpr std::uint32_t kDetectingFlagA = 14;
  static constexpr std::uint32_t kDetectingFlagB = 24;
  // Entry index of no marker.
  static constexpr std::uint32_t kNoMarker = 0xFFFFFFFFu;

  // Null: shown and hidden markers go nowhere.
  void SetDisplay(IVisibilityMarkerDisplay *display) { Display = display; }

  // Takes the first free entry (or a new one) for the unit at its current position, both states
  // clear; answers the entry's index, which stays the unit's until RemoveMarker.
  std::uint32_t AddMarker(TBaseUnite *unit);
  // Frees the entry (its state bits stay); an index that holds no marker changes nothing.
  void RemoveMarker(std::uint32_t index);
  // The per-tick step: flips the half, re-examines each used entry of that half against the
  // database's first grid (null: nothing is near), then shows or hides the markers that changed.
  void Step(const TGeoDBWithTimer *geoDB);

  std::uint32_t GetUsedCount() const { return UsedCount; }
  std::uint32_t GetSplitIndex() const { return SplitIndex; }
  std::uint32_t GetEntryCount() const { return Entries.size(); }
  // The unit of an entry; null for a free one.
  TBaseUnite *GetUnitAt(std::uint32_t index) const;
  bool IsDetected(std::uint32_t index) const { return (Entries[index].Word & kCurrentBit) != 0; }

private:
  static constexpr std::uintptr_t kCurrentBit = 1;
  static constexpr std::uintptr_t kPreviousBit = 2;
  static constexpr std::uintptr_t kStateBits = 3;

  struct TEntry {
    // The unit's address with the current and the previous state in its two low bits; below 4
    // when the entry is free.
    std::uintptr_t Word = 0;
    Vector3 Position{};
  };

  bool IsUsed(std::uint32_t index) const { return Entries[index].Word > kStateBits; }
  void ComputeSplit();
  bool EnemySeenNear(const TBaseUnite &unit, const Vector3 &position,
                     const TGeoDBWithTimer &geoDB) const;

  IVisibilityMarkerDisplay *Display = nullptr;
  evector<TEntry> Entries;
  std::uint32_t UsedCount = 0;
  std::uint32_t SplitIndex = 0;
  bool SecondHalf = true;
};

} // namespace Qelvane::IA
