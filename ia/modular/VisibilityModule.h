// How well each side sees one unit, and whether the unit hides. For every side (team numbers 0 to
// 31) the module keeps a level: 0 unseen, 1 spotted (something is there), 2 identified. The
// scanners of enemy sides mark the unit spotted or identified during a period; the world-wide pass
// of the next tick moves those marks into the current flags, shares them between allies and turns
// them into levels, so a side loses sight of a unit one pass after its scanners stop reporting it.
// A unit that nobody spots and that may hide is stealthed: enemies then detect it only at a
// distance scaled by its stealth value; firing reveals it for a cooldown. Teams outside 0 to 31
// have no record: they read level 0 and are never marked. The world's fog of war switch and the
// stealth tuning of the tunable constants are read where they apply, never copied. Simulation
// thread only.
#pragma once

#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/unit/BaseUniteServices.h"
#include "ia/world/TaskIA.h"

#include <cstdint>
#include <memory>
#include <span>

namespace Qelvane::IA {

class TBaseUnite;
class TSaveReader;
class TSaveWriter;
class TTeam;
class TVisibilityModule;

class TVisibilityModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TVisibilityModuleDescriptor, TModuleDescriptor)
  // "UnitStealthBonus".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // A bonus of 0 in data means no bonus: 1.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // A new visibility module bound to this descriptor.
  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;

  float UnitStealthBonus = 0.0f;
};

class TVisibilityModule final : public TModuleInstance, public IUnitVisibility {
public:
  // The levels a side can hold ("INVISIBLE", "PAWN", "REVEALED"), and the marker of a level not
  // computed yet in an update.
  static constexpr std::uint8_t kInvisible = 0;
  static constexpr std::uint8_t kPawn = 1;
  static constexpr std::uint8_t kRevealed = 2;
  static constexpr std::uint8_t kNotComputed = 3;
  // Team records: one per team number a world can have.
  static constexpr std::int32_t kTeamCount = 32;
  // The status flag a unit carries while an enemy sees it.
  static constexpr std::uint32_t kSeenByEnemyFlag = 71;
  // Deterministic ticks per second, and seconds per tick, of the recorded ticks.
  static constexpr float kTicksPerSecond = 5.0f;
  static constexpr float kSecondsPerTick = 0.2f;
  // Bytes of the raw record: five flags, two floats, 32 records of 21 bytes, the remaining ticks.
  static constexpr std::uint32_t kRawBytes = 689;

  struct TTeamRecord {
    std::uint8_t Level = kNotComputed;
    std::uint8_t Pending = kNotComputed;
    std::uint8_t Spotted = 0;
    std::uint8_t SpottedThisPeriod = 0;
    std::uint8_t Identified = 0;
    std::uint8_t IdentifiedThisPeriod = 0;
    std::uint8_t BecameVisible = 0;
    std::int32_t LastIdentificationTick = 0;
    std::int32_t LastSpottingTick = 0;
  };

  explicit TVisibilityModule(const TVisibilityModuleDescriptor *descriptor);
  ~TVisibilityModule() override;

  // --- Per side (by team number, or by team: its number) ---
  // 2 for the own side and its allies; the record's level otherwise; 0 outside 0 to 31.
  std::int32_t GetVisibilityLevel(std::int32_t team) const;
  std::int32_t GetVisibilityLevel(const TTeam *team) const;
  bool IsSpottedBy(std::int32_t team) const;
  bool IsIdentifiedBy(std::int32_t team) const;
  bool IsSpottedThisPeriod(std::int32_t team) const;
  bool IsIdentifiedThisPeriod(std::int32_t team) const;
  // The marks of a side's scanners in the current period; nothing outside 0 to 31.
  void MarkSpotted(std::int32_t team);
  void MarkIdentified(std::int32_t team);
  // Allied, or spotted without having just become visible.
  bool IsSteadilySpottedBy(std::int32_t team) const;
  // The unit can hide and the side has neither spotted nor identified it.
  bool IsHiddenFrom(std::int32_t team) const;
  // No cooldown, not steadily spotted by the side, the unit's side can hide, fog on.
  bool IsUnseenBy(std::int32_t team) const;
  // The recorded ticks in seconds; 0 for an allied side or a side outside 0 to 31.
  float GetLastSpottedTime(std::int32_t team) const;
  float GetLastIdentifiedTime(std::int32_t team) const;
  // The distance at which enemies compare the unit with their ranges.
  float GetStealthDistance(float distance) const { return distance * StealthValue; }
  float GetStealthValue() const { return StealthValue; }
  // The highest level held by a side played by a human / by any other side (records at 3
  // ignored).
  std::int32_t GetHighestHumanTeamLevel() const;
  std::int32_t GetHighestOtherTeamLevel() const;
  const TTeamRecord &GetRecord(std::uint32_t team) const { return Records[team % kTeamCount]; }

  // --- Updates ---
  // Asks for an update, with a period shift when asked (a request keeps a shift asked before).
  void RequestUpdate(bool shift);
  bool IsUpdateRequested() const { return UpdateRequested != 0; }
  // The per-side update.
  void UpdateVisibility();
  // UpdateVisibility when requested; both requests cleared.
  void UpdateIfRequested();
  void UpdateStealth();
  void SetStealthFactor(float factor);
  // The unit fired a weapon of that stealth divisor: no stealth until the cooldown ran.
  void StartStealthCooldown(float divisor);
  bool IsStealthActive() const { return StealthActive != 0; }
  bool IsInCooldown() const { return Cooldown != 0; }
  bool IsSeenByEnemy() const { return SeenByEnemy != 0; }
  // The world-wide pass over the modules of the geographic database's units (grid A then grid
  // B): every module is asked for an update with period shift, and in the tactical game type
  // each is updated.
  static void UpdateAllVisibility(std::span<TVisibilityModule *const> modules);

  // --- Module hooks ---
  void SetUnit(TModularUnitInstance *unit) override;
  // Stores the owner; a cooldown read from a save is scheduled again.
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;
  void DetachOwner() override;
  // Stealth and the presentation brought up to date; the per-side update too, unless the records
  // were just read from a save (they already hold its outcome, stamped at the saved ticks).
  void OnUnitLoaded() override;
  // The raw record (kRawBytes); a load that runs short or holds a level above 3 changes nothing.
  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override;
  void WriteRawState(TSaveWriter &writer) const;
  bool ReadRawState(TSaveReader &reader);

  // --- IUnitVisibility ---
  std::int32_t GetLevel(std::int32_t teamIndex) const override;
  bool IsStealth(const TTeam *team) const override;
  void OnUnitReady() override { OnUnitLoaded(); }
  void OnTeamChanged() override;
  void Detach() override { ForgetUnit(); }

private:
  void Private_CB_On_Can_Stealth();
  void ScheduleCooldown(std::int32_t ticks);
  void ForgetUnit();
  TTeam *OwnTeam() const;
  bool IsAlliedToOwn(std::int32_t team) const;
  bool CanHide() const;
  // Tells the presentation when the unit's side, not the local player's, cannot hide.
  void ShowUnableToHide() const;

  using TCooldownTask =
      TTaskIADeterministeCallbackItem<TVisibilityModule, &TVisibilityModule::Private_CB_On_Can_Stealth>;

  TBaseUnite *Unit = nullptr;
  std::uint8_t UpdateRequested = 0;
  std::uint8_t ShiftRequested = 0;
  std::uint8_t SeenByEnemy = 0;
  std::uint8_t StealthActive = 0;
  std::uint8_t Cooldown = 0;
  std::uint8_t CooldownWaiting = 0;
  float StealthFactor = 0.0f;
  float StealthDivisor = 1.0f;
  float StealthValue = 0.0f;
  TTeamRecord Records[kTeamCount];
  std::unique_ptr<TCooldownTask> CooldownTask;
  std::int32_t SavedCooldownTicks = -1;
  // The records were read from a save and no update has run on them since.
  bool RecordsFromSave = false;
};

} // namespace Qelvane::IA
