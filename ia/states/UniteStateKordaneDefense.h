// The states in which a unit stands and returns fire: the unit stops and its weapons choose their
// own targets while the state keeps asking the game rules whether there is still something to
// defend against, reporting to the unit's company when it is done. The company ends the defence
// of all its members at once when every one of them reported done. The variant for a unit
// attacked on the move may pursue an attacker it cannot reach up to a limit.
#pragma once

#include "core/memory/KillablePtr.h"
#include "ia/states/UniteState.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteStateKordane_Defense : public TUniteState {
public:
  // Bytes of the saved record: the unit state's, the attacker and the defending byte.
  static constexpr std::uint32_t kRecordBytes = 11;

  explicit TUniteStateKordane_Defense(IUnitStateStack *module);
  // Stops the unit, stores the attacker, reacts once and starts defending.
  void InitWithUnit(TBaseUnite *attacker) override;
  // While defending: reacts again.
  void OnTargetFinderDone() override;
  // Asks for a defence candidate; the company hears whether there was none (done).
  virtual void ReactToThreat();

  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  using TUniteState::FillState;
  using TUniteState::LoadState;

  TBaseUnite *GetAttacker() const { return Attacker.Get(); }
  bool IsDefending() const { return Defending != 0; }

protected:
  TUniteStateKordane_Defense(IUnitStateStack *module, std::uint16_t id);
  void SetAttacker(TBaseUnite *attacker) { Attacker = attacker; }
  // Stop, react, defend.
  void BeginDefence();

private:
  TKillablePtr<TBaseUnite> Attacker;
  std::uint8_t Defending = 0;
};

class TUniteStateKordane_DefenseWhileMove : public TUniteStateKordane_Defense {
public:
  // Added to the attacker's reach when the unit cannot engage it.
  static constexpr float kPursuitMargin = 26000.0f;
  // Status of units the automatic choices leave alone.
  static constexpr std::uint32_t kNotTargetedStatus = 49;
  static constexpr std::uint32_t kRecordBytes = TUniteStateKordane_Defense::kRecordBytes + 4;

  explicit TUniteStateKordane_DefenseWhileMove(IUnitStateStack *module);
  // Stores the attacker and the pursuit limit, defends, and switches the stop distance off.
  void InitWithUnit(TBaseUnite *attacker) override;
  // Not done yet; a threat or defence candidate, or the most dangerous enemy within the pursuit
  // limit, keeps the defence; otherwise the company hears it is done.
  void ReactToThreat() override;

  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  using TUniteStateKordane_Defense::FillState;
  using TUniteStateKordane_Defense::LoadState;

  float GetPursuitLimit() const { return PursuitLimit; }

private:
  float PursuitLimit = 0.0f;
};

} // namespace Qelvane::IA
