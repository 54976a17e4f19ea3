// What the morph manager reads and changes on the unit it manages: two status flags (combat mode
// and transport form), the notice that the form changed, the path still to drive and the two
// speeds that decide whether changing form pays off. The base unit answers through
// TBaseUniteMorphUnit; tests answer with their own.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

class IMorphUnit {
public:
  virtual ~IMorphUnit() = default;
  virtual bool HasStatusFlag(std::uint32_t flag) const = 0;
  // Sets or clears the flag; listeners hear of a real change.
  virtual void SetStatusFlag(std::uint32_t flag) = 0;
  virtual void ClearStatusFlag(std::uint32_t flag) = 0;
  // The unit entered (true) or left its transport form: its modules and display follow.
  virtual void NotifyTransportForm(bool entered) = 0;
  // The length of path still ahead of the unit; 0 without a path.
  virtual float GetRemainingPathLength() const = 0;
  // True without a path or within 1 unit of its last point.
  virtual bool IsAtPathEnd() const = 0;
  // The unit's speed as it moves now, and its kind's speed in combat.
  virtual float GetCurrentSpeed() const = 0;
  virtual float GetCombatSpeed() const = 0;
};

class TBaseUniteMorphUnit final : public IMorphUnit {
public:
  explicit TBaseUniteMorphUnit(TBaseUnite &unit) : Unit(unit) {}

  bool HasStatusFlag(std::uint32_t flag) const override;
  void SetStatusFlag(std::uint32_t flag) override;
  void ClearStatusFlag(std::uint32_t flag) override;
  // The base unit's modules follow the form through the status flag's signal: nothing more.
  void NotifyTransportForm(bool entered) override { (void)entered; }
  // From the movement handler when it follows targets; 0 otherwise.
  float GetRemainingPathLength() const override;
  // From the movement handler when it follows targets; true otherwise.
  bool IsAtPathEnd() const override;
  // The movement handler's maximum speed, or the kind's "VitesseLineaire" without a handler.
  float GetCurrentSpeed() const override;
  // The kind's combat speed; 0 without a kind.
  float GetCombatSpeed() const override;

private:
  TBaseUnite &Unit;
};

} // namespace Qelvane::IA
