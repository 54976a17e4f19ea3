#include "ia/gameflow/StartingArmyPlacement.h"

#include "ia/map/LayerGraph.h"
#include "ia/map/MapInfo.h"
#include "ia/movement/LandVehicleCollisionWorld.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "ia/world/World.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

// The map layers that ground units move on: vehicles, then infantry (the terrain layers of the
// same numbers say what blocks each).
constexpr std::int32_t kGroundLayers[] = {2, 3};

struct TSlotCandidate {
  std::int32_t Row;
  std::int32_t Column;
  std::int32_t DistanceSquared;
};

// Nearest first, then front rows first, then left to right: one order on every machine.
bool SlotComesFirst(const TSlotCandidate &a, const TSlotCandidate &b) {
  if (a.DistanceSquared != b.DistanceSquared) {
    return a.DistanceSquared < b.DistanceSquared;
  }
  return a.Row != b.Row ? a.Row > b.Row : a.Column < b.Column;
}

} // namespace

TStartingArmyPlacement::TStartingArmyPlacement(const TWorld &world) : World(world) {
  const TMapInfo &map = world.GetMapInfo();
  const float margin = 0.5f * kSlotSpacing;
  Low = Vector2{map.GetBoundsMin().x + margin, map.GetBoundsMin().y + margin};
  High = Vector2{map.GetBoundsMax().x - margin, map.GetBoundsMax().y - margin};
}

Vector2 TStartingArmyPlacement::FacingFrom(const Vector2 &anchor) const {
  const TMapInfo &map = World.GetMapInfo();
  const Vector2 middle{0.5f * (map.GetBoundsMin().x + map.GetBoundsMax().x),
                       0.5f * (map.GetBoundsMin().y + map.GetBoundsMax().y)};
  const float dx = middle.x - anchor.x;
  const float dy = middle.y - anchor.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  return length > 0.0f ? Vector2{dx / length, dy / length} : Vector2{1.0f, 0.0f};
}

bool TStartingArmyPlacement::IsGround(const Vector2 &point) const {
  if (point.x < Low.x || point.x > High.x || point.y < Low.y || point.y > High.y) {
    return false;
  }
  const TMapInfo &map = World.GetMapInfo();
  const Vector3 at{point.x, point.y, 0.0f};
  const TKordaneTerrainsManager *terrains = TKordaneTerrainsManager::GetInstance();
  const TLandVehicleCollisionWorld *collisions = TLandVehicleCollisionWorld::GetInstance();
  for (std::int32_t layer : kGroundLayers) {
    const TLayerGraph *graph = map.GetMovementLayer(std::uint32_t(layer));
    // A map without the layer (no map loaded) does not restrict it.
    if (graph != nullptr && !graph->IsEmpty() && !map.IsValidPosition(std::uint32_t(layer), at)) {
      return false;
    }
    const std::uint32_t mask = terrains != nullptr ? terrains->GetLayerMask(layer) : 0u;
    if (collisions != nullptr &&
        !collisions->TestPosition(point, 0.5f * kSlotSpacing, kTestStaticWorld, mask, 0, nullptr)) {
      return false;
    }
  }
  return true;
}

TStartingArmyPlacement::TBucket TStartingArmyPlacement::BucketOf(const Vector2 &point) const {
  return {std::int32_t(std::floor(point.x / kSlotSpacing)),
          std::int32_t(std::floor(point.y / kSlotSpacing))};
}

bool TStartingArmyPlacement::IsClear(const Vector2 &point) const {
  // Slots of one grid stand exactly a spacing apart; those of another grid must not come closer.
  const float reach = kSlotSpacing * 0.999f;
  const TBucket bucket = BucketOf(point);
  for (std::int32_t dy = -1; dy <= 1; ++dy) {
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      const auto found = Taken.find({bucket.first + dx, bucket.second + dy});
      if (found == Taken.end()) {
        continue;
      }
      for (const Vector2 &other : found->second) {
        const float ox = other.x - point.x;
        const float oy = other.y - point.y;
        if (ox * ox + oy * oy < reach * reach) {
          return false;
        }
      }
    }
  }
  return true;
}

void TStartingArmyPlacement::Take(const Vector2 &point) { Taken[BucketOf(point)].push_back(point); }

std::vector<Vector2> TStartingArmyPlacement::Place(const Vector2 &anchor, std::uint32_t count) {
  std::vector<Vector2> slots;
  if (count == 0) {
    return slots;
  }
  const Vector2 ahead = FacingFrom(anchor);
  const Vector2 left{-ahead.y, ahead.x};
  const auto slotAt = [&](const TSlotCandidate &candidate) {
    const float forward = float(candidate.Row) * kSlotSpacing;
    const float across = float(candidate.Column) * kSlotSpacing;
    return Vector2{anchor.x + ahead.x * forward - left.x * across,
                   anchor.y + ahead.y * forward - left.y * across};
  };
  // The candidates within a growing radius (in slots) hold every nearer one, so that the slots
  // found are the count nearest usable ones whatever the radius ends at; the whole map is the
  // last radius.
  const TMapInfo &map = World.GetMapInfo();
  const float diagonal = std::sqrt(map.GetWidth() * map.GetWidth() + map.GetHeight() * map.GetHeight());
  const std::int32_t widest = std::int32_t(diagonal / kSlotSpacing) + 1;
  std::int32_t radius = std::int32_t(std::ceil(std::sqrt(float(count)))) + 1;
  std::vector<TSlotCandidate> candidates;
  Vector2 nearestGround = anchor;
  for (;;) {
    candidates.clear();
    for (std::int32_t row = -radius; row <= radius; ++row) {
      for (std::int32_t column = -radius; column <= radius; ++column) {
        const std::int32_t distance = row * row + column * column;
        if (distance <= radius * radius) {
          candidates.push_back({row, column, distance});
        }
      }
    }
    std::sort(candidates.begin(), candidates.end(), SlotComesFirst);
    slots.clear();
    bool groundFound = false;
    for (const TSlotCandidate &candidate : candidates) {
      if (slots.size() == count) {
        break;
      }
      const Vector2 point = slotAt(candidate);
      if (!IsGround(point)) {
        continue;
      }
      if (!groundFound) {
        nearestGround = point;
        groundFound = true;
      }
      if (IsClear(point)) {
        slots.push_back(point);
      }
    }
    if (slots.size() == count || radius >= widest) {
      break;
    }
    radius = std::min(widest, radius * 2);
  }
  for (const Vector2 &slot : slots) {
    Take(slot);
  }
  while (slots.size() < count) {
    slots.push_back(nearestGround);
  }
  return slots;
}

} // namespace Qelvane::IA
