// What the unit queries read of a unit's modules (experience, supply, damage, strategic AI), in
// one place: the queries ask this service, which finds each module the way the modules are kept
// (a controller's table indexed by the unit's slot). The modules that answer implement the small
// fact interfaces below; a game or a test may install its own service in place of the default.
// Simulation thread only.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

// What the damage module tells the queries.
class IDamageModuleFacts {
public:
  virtual ~IDamageModuleFacts() = default;
  virtual float GetDamage() const = 0;
  virtual float GetMaxDamage() const = 0;
  // Non-zero while the unit routs.
  virtual std::uint8_t GetRoutStatus() const = 0;
  virtual float GetStress() const = 0;
};

// What the strategic-AI module tells the queries.
class IStrategicAIModuleFacts {
public:
  virtual ~IStrategicAIModuleFacts() = default;
  // The behaviour type of the module's descriptor.
  virtual std::int32_t GetBehaviourType() const = 0;
};

class TUnitQueryFacts {
public:
  virtual ~TUnitQueryFacts() = default;
  // The installed service; the default one when none is.
  static TUnitQueryFacts &Get();
  // Installs (null: back to the default); not owned.
  static void Install(TUnitQueryFacts *facts);

  // The unit's experience level; 0 without an experience module.
  virtual std::int32_t GetExperienceLevel(const TBaseUnite &unit) const;
  // The unit's supply percentage of kinds 0 (fuel) to 3 (ammunition groups); 0 where the unit
  // has none of that supply.
  virtual std::int32_t GetSupplyPercentage(const TBaseUnite &unit, std::int32_t kind) const;
  // The damage module of the damage controller's table at the unit's slot; null when none.
  virtual const IDamageModuleFacts *GetDamageModule(const TBaseUnite &unit) const;
  // The strategic-AI module commanding the unit: its company's when the unit has a company-unit
  // module, else its own; null when none.
  virtual const IStrategicAIModuleFacts *GetStrategicAIModule(const TBaseUnite &unit) const;
  // The unit's armour identifier.
  virtual std::int32_t GetArmourIdentifier(const TBaseUnite &unit) const;
};

} // namespace Qelvane::IA
