// The choice of what a unit without an order does by itself: deploy (supply and command units),
// take off, fight (the combat choice of the game rules), go back to the position it was told to
// hold, land or descend. The answer is a candidate (a state to run and its unit) that the unit's
// root state hands to its company. Besides clearing the unit's automatic-attack mark when it
// chooses the return after an automatic attack, the choice changes nothing.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/states/AutomaticBehaviourQueries.h"

#include <cstdint>
#include <optional>

namespace Qelvane::IA {

class TAutomaticBehaviourChooser {
public:
  // A return is chosen only beyond this squared planar distance (5200 squared).
  static constexpr float kReturnDistanceSquared = 27040000.0f;
  // The free zone around a unit of unknown size.
  static constexpr float kDefaultZoneRadius = 2600.0f;
  // Suppliers and capturing units are looked for within this many hexagon sizes.
  static constexpr float kSearchHexagons = 3.0f;
  // The share of the company's fuel capacity a take-off must leave.
  static constexpr float kTakeOffFuelShare = 0.15f;
  // The weapon test value before a landing or a descent.
  static constexpr float kWeaponTestValue = 2.0f;
  // Bits of a set of display stages.
  static constexpr std::uint32_t StageBit(std::int32_t stage) { return 1u << stage; }

  explicit TAutomaticBehaviourChooser(IAutomaticBehaviourQueries &queries) : Queries(queries) {}

  // The candidate for the unit; none when nothing fits.
  TAutomaticCandidate Choose(TBaseUnite &unit);
  // Take off near the ground (33), when the company can afford it and nothing keeps the unit.
  std::optional<TAutomaticCandidate> TakeOffCandidate(TBaseUnite &unit);
  // Land beside a supplier or an enemy to capture (35), or descend from low altitude (33).
  std::optional<TAutomaticCandidate> LandingCandidate(TBaseUnite &unit);
  // True when no other unit within twice the unit's radius of the point stands at one of the
  // stages; with a list, every such unit is appended and the answer is whether none was.
  bool NoUnitNearInStages(TBaseUnite *unit, const Vector3 &point, std::uint32_t stages,
                          evector<TModularUnitId> *list);
  // NoUnitNearInStages around each unit; with a list every unit is examined.
  bool CompanyZonesClear(const evector<TBaseUnite *> &units, std::uint32_t stages,
                         evector<TModularUnitId> *list);
  // Every unit of the company stands on a valid landing point.
  bool AllCompanyUnitsOnValidLandingPoints(TBaseUnite &unit);

private:
  static float PlanarDistanceSquared(const Vector3 &a, const Vector3 &b);
  static bool IsSet(const Vector3 &position);
  bool ServesUnit(const TBaseUnite &supplier, const TBaseUnite &unit) const;

  IAutomaticBehaviourQueries &Queries;
};

} // namespace Qelvane::IA
