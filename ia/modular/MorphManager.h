// Decides when a unit with a transport form (an artillery crew that limbers its gun, for one)
// takes that form and when it leaves it. The unit morphs for a move only when driving the rest
// of the path in the faster form wins back the time the change of form costs, never while one of
// its infantry turrets is engaged or while it is in combat mode, and morphs back when the move
// ends. The manager listens to the unit's signals and only sets the unit's transport-form status
// flag on edges; the unit's modules and display follow that flag.
#pragma once

#include "ia/data/PackSignauxBaseUnite.h"

#include <cstdint>

namespace Qelvane::IA {

class IMorphUnit;
class TSaveReader;
class TSaveWriter;
class TUniteAuSolDescriptor;

class TMorphManager : public TPackSignaux_BaseUnite_Listener {
public:
  // The unit's status flags: combat mode, and the transport form itself.
  static constexpr std::uint32_t kCombatModeFlag = 26;
  static constexpr std::uint32_t kTransportFormFlag = 66;
  // The descriptor category whose change of form takes a fixed second, whatever the tuning.
  static constexpr std::int32_t kFixedDurationCategory = 3;
  static constexpr float kFixedMorphDuration = 1.0f;
  // Bytes of the saved state: the move request, the last evaluation, the re-evaluation switch.
  static constexpr std::uint32_t kSavedSize = 3;

  // A manager whose change of form costs the duration in seconds; bound to no unit yet.
  explicit TMorphManager(float morphDuration);
  // The manager of a unit of the kind: 1 s for the fixed-duration category, else the two tuned
  // times of going to the move position and back to the attack position.
  static TMorphManager *CreateFor(const TUniteAuSolDescriptor &kind);

  // Binds the unit, copies its combat mode and applies the wanted form even when it already
  // holds (the unit's modules learn the form it starts in).
  void BindToUnit(IMorphUnit *unit);
  // A move was requested (true) or ended (false): evaluates as below and applies on edges.
  void Update(bool requested);
  // The unit's combat mode changed (its flag already set or cleared).
  void SetCombatMode(bool on);
  // An infantry turret of the unit became engaged, or stopped being engaged.
  void OnTurretEngaged();
  void OnTurretReleased();
  // Applies the wanted form; without force only when it differs from the unit's form.
  void ApplyState(bool force);

  // The unit's transport-form flag; false without a unit.
  bool IsInTransportForm() const;
  // No turret engaged, not in combat mode, and the transport form pays off for the path ahead.
  bool CanMorphNow() const;
  // Walking the rest of the path at combat speed takes longer than driving it at the current
  // speed plus the change of form. False without a path or with a speed that is not positive.
  bool Evaluate() const;

  // The three saved bytes, inside the unit's own state.
  void FillState(TSaveWriter &writer) const;
  // Reads the three bytes; false and nothing changed when they are missing.
  bool LoadState(TSaveReader &reader);

  float GetMorphDuration() const { return MorphDuration; }
  std::uint8_t GetEngagedTurrets() const { return EngagedTurrets; }
  bool IsMoveRequested() const { return MoveRequested; }
  bool PaysOff() const { return PaysOffFlag; }

  // Move requests (8, 12, 15), the end of a move (9), and the unit reaching its path's end (11).
  void On_Signal_8() override { Update(true); }
  void On_Signal_9() override { Update(false); }
  void On_Signal_11() override;
  void On_Signal_12() override { Update(true); }
  void On_Signal_15() override { Update(true); }

private:
  bool WantsTransportForm() const;

  IMorphUnit *Unit = nullptr;
  float MorphDuration = 0.0f;
  std::uint8_t EngagedTurrets = 0;
  bool MoveRequested = false;
  bool CombatMode = false;
  bool PaysOffFlag = false;
  // A negative evaluation is repeated at every request rather than only at a new one.
  bool ReevaluateWhileRequested = true;
};

} // namespace Qelvane::IA
