#include "ia/world/VisibilityMarkers.h"

#include "ia/unit/BaseUnite.h"
#include "ia/world/GeoDBWithTimer.h"

#include <algorithm>

namespace Qelvane::IA {

TBaseUnite *TVisibilityMarkers::GetUnitAt(std::uint32_t index) const {
  return IsUsed(index) ? reinterpret_cast<TBaseUnite *>(Entries[index].Word & ~kStateBits)
                       : nullptr;
}

std::uint32_t TVisibilityMarkers::AddMarker(TBaseUnite *unit) {
  std::uint32_t index = 0;
  while (index < Entries.size() && IsUsed(index)) {
    ++index;
  }
  if (index == Entries.size()) {
    Entries.push_back(TEntry{});
  }
  TEntry &entry = Entries[index];
  entry.Word = reinterpret_cast<std::uintptr_t>(unit);
  entry.Position = unit->GetPosition3D();
  ++UsedCount;
  ComputeSplit();
  return index;
}

void TVisibilityMarkers::RemoveMarker(std::uint32_t index) {
  if (index >= Entries.size() || !IsUsed(index)) {
    return;
  }
  Entries[index].Word &= kStateBits;
  --UsedCount;
  ComputeSplit();
}

void TVisibilityMarkers::ComputeSplit() {
  const std::uint32_t rank = UsedCount / 2;
  std::uint32_t seen = 0;
  for (std::uint32_t i = 0; i < Entries.size(); ++i) {
    if (!IsUsed(i)) {
      continue;
    }
    if (seen == rank) {
      SplitIndex = i;
      return;
    }
    ++seen;
  }
}

bool TVisibilityMarkers::EnemySeenNear(const TBaseUnite &unit, const Vector3 &position,
                                       const TGeoDBWithTimer &geoDB) const {
  TUnitList found;
  geoDB.Find(TGeoDBWithTimer::kGridA, position.x, position.y, kDetectionRadius, found);
  const TTeam *side = unit.GetTeam();
  const TBaseUniteNeighbours &neighbours = TBaseUniteNeighbours::Get();
  for (const TBaseUnite *other : found) {
    if (other->HasStatusFlag(kDetectingFlagA) && other->HasStatusFlag(kDetectingFlagB) &&
        neighbours.AreEnemies(other->GetTeam(), side) && other->IsVisibleForReflexe(side)) {
      return true;
    }
  }
  return false;
}

void TVisibilityMarkers::Step(const TGeoDBWithTimer *geoDB) {
  SecondHalf = !SecondHalf;
  const std::uint32_t split = std::min(SplitIndex, Entries.size());
  const std::uint32_t from = SecondHalf ? split : 0;
  const std::uint32_t to = SecondHalf ? Entries.size() : split;
  for (std::uint32_t i = from; i < to; ++i) {
    if (!IsUsed(i)) {
      continue;
    }
    TEntry &entry = Entries[i];
    const bool current = (entry.Word & kCurrentBit) != 0;
    const bool now = geoDB != nullptr && EnemySeenNear(*GetUnitAt(i), entry.Position, *geoDB);
    entry.Word = (entry.Word & ~kStateBits) | (current ? kPreviousBit : 0) | (now ? kCurrentBit : 0);
  }
  if (Display == nullptr) {
    return;
  }
  for (std::uint32_t i = from; i < to && i < Entries.size(); ++i) {
    if (!IsUsed(i)) {
      continue;
    }
    const bool current = (Entries[i].Word & kCurrentBit) != 0;
    const bool previous = (Entries[i].Word & kPreviousBit) != 0;
    if (current != previous) {
      Display->SetMarkerShown(*GetUnitAt(i), current);
    }
  }
}

} // namespace Qelvane::IA
