// What the automatic-behaviour choice reads of a unit, its company and the world: the unit's
// hold position and marks, the display stage of positions, the company's members, fuel and
// damage state, nearby units with their supply and capture modules, and the deployment and
// combat choices of the game rules. Each owner answers through its module; the defaults answer
// as for a unit without any of them.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/states/UnitStateServices.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

// A nearby unit's supply module, as the choice sees it.
struct TSupplyModuleView {
  bool Present = false;
  // The module serves every team.
  bool Master = false;
  bool Deployed = false;
  float Stock = 0.0f;
  float Range = 0.0f;
  const TBaseUnite *UnitToSupply = nullptr;
};

class IAutomaticBehaviourQueries {
public:
  // A position's display stage: none (no position module), ground, near ground, low altitude.
  static constexpr std::int32_t kNoStage = -1;

  virtual ~IAutomaticBehaviourQueries() = default;

  // --- The unit ---
  virtual bool HasMovementHandler(const TBaseUnite &unit) const;
  // The position the unit was last told to hold; all zero when unset.
  virtual Vector3 GetHoldPosition(const TBaseUnite &unit) const;
  // The type of the last order other than DoNothing (DoNothing for a unit never ordered).
  virtual std::int32_t GetLastOrderType(const TBaseUnite &unit) const;
  virtual bool HasAutomaticAttackMark(const TBaseUnite &unit) const;
  virtual void SetAutomaticAttackMark(TBaseUnite &unit, bool on);
  virtual void SetHoldPosition(TBaseUnite &unit, const Vector3 &position);
  // The descriptor's Category and Radius (negative Radius: none).
  virtual std::int32_t GetCategory(const TBaseUnite &unit) const;
  virtual float GetRadius(const TBaseUnite &unit) const;
  // The display stage of the unit's position module (kNoStage without one).
  virtual std::int32_t GetDisplayStage(const TBaseUnite &unit) const;
  // Whether a turret of the unit is engaged (false without weapon manager).
  virtual bool HasEngagedTurret(const TBaseUnite &unit) const;
  // The landing test of the deployment cycle at the position.
  virtual bool IsValidLandingPoint(const Vector3 &position) const;

  // --- The company ---
  // The unit's company with its unit list; false without one.
  virtual bool HasCompany(const TBaseUnite &unit) const;
  // The company's members in order (the unit alone without company).
  virtual evector<TBaseUnite *> GetCompanyUnits(TBaseUnite &unit) const;
  // The company's fuel stock: capacity and current amount.
  virtual void GetCompanyFuel(const TBaseUnite &unit, float &capacity, float &current) const;
  // The member's damage status PhysicalStep.
  virtual std::int32_t GetPhysicalStep(const TBaseUnite &member) const;
  // The company's common category; kNoStage without company.
  virtual std::int32_t GetCompanyCategory(const TBaseUnite &unit) const;

  // --- The world ---
  // The units within the radius of the point, in the geo database's order.
  virtual evector<TBaseUnite *> GetUnitsWithin(const Vector3 &point, float radius) const;
  // The first hexagon size of the map.
  virtual float GetHexagonSize() const;
  virtual TSupplyModuleView GetSupplyModule(const TBaseUnite &unit) const;
  // The unit's capturable module's capture radius; false without one.
  virtual bool GetCaptureRadius(const TBaseUnite &unit, float &radius) const;

  // --- Choices of the game rules ---
  virtual TAutomaticCandidate ChooseDeployment(TBaseUnite &unit);
  virtual TAutomaticCandidate AutomaticCombatCandidate(TBaseUnite &unit);
};

} // namespace Qelvane::IA
