// Where the armies of a new battle stand. Each side's army takes slots on a square grid turned
// to face the middle of the map, around the side's starting point and nearest to it first, on
// ground that every ground unit can stand on (covered by the map's vehicle and infantry layers,
// outside blocking terrain and buildings), inside the map and clear of the slots other armies
// took before. The native game flow places its starting units with it, so that no army starts
// off the map, mixed with the other side or on top of itself.
#pragma once

#include "core/math/QelVector.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Qelvane::IA {

class TWorld;

class TStartingArmyPlacement {
public:
  // Two slots stand this far apart: a tank's length (967 units) with room to turn on the spot,
  // the spacing of a moving formation (50 m of 26 units).
  static constexpr float kSlotSpacing = 1300.0f;

  // Places armies on the world's map (its bounds, layers, terrain and buildings as they stand).
  explicit TStartingArmyPlacement(const TWorld &world);

  // count slots around the anchor, nearest first (then front rows first, then left to right),
  // taken from now on. When the map cannot hold them all, the rest share the anchor's nearest
  // usable slot (the units' own placement then spreads them).
  std::vector<Vector2> Place(const Vector2 &anchor, std::uint32_t count);
  // The slots' heading: from the anchor towards the middle of the map, along x from the middle.
  Vector2 FacingFrom(const Vector2 &anchor) const;
  // Inside the map by half a slot, on both ground layers and clear of blocking terrain and
  // buildings for both kinds of ground units.
  bool IsGround(const Vector2 &point) const;

private:
  using TBucket = std::pair<std::int32_t, std::int32_t>;
  // No slot taken within a slot's spacing.
  bool IsClear(const Vector2 &point) const;
  void Take(const Vector2 &point);
  TBucket BucketOf(const Vector2 &point) const;

  const TWorld &World;
  Vector2 Low;
  Vector2 High;
  // Slots taken so far, by square buckets of a slot's spacing (looked up, never walked).
  std::map<TBucket, std::vector<Vector2>> Taken;
};

} // namespace Qelvane::IA
