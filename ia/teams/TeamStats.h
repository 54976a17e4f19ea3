// What a side did during the match, for the end-of-match screens and the player profile: player
// actions, money gained by kind, units produced, enemies destroyed and own losses with their value
// by unit class, captured buildings, the income history, and for the local player's side the
// histories of its own units (whom each destroyed, to whom each was lost, the experience each
// gained, the command points each earned). Every side embeds one record for its whole life and
// saves it inside its own state, so a reloaded game keeps its statistics. Simulation thread only.
//
// Maps keep their entries in the order they were made (a removed entry is replaced by the last
// one); iteration and the save follow that order, so every peer saves the same bytes.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "ia/teams/IncomeHistory.h"

#include <cstdint>

namespace Qelvane {
class TStream;
}

namespace Qelvane::IA {

class TBaseUnite;
class TTeam;
class TUniteDescriptor;
class TSaveWriter;
class TStreamSaveReader;

class TTeamStats {
public:
  // The unit classes of the value arrays.
  static constexpr std::uint32_t kClassCount = 7;
  // The unit-kind bit that sorts destroyed enemies into the two kill counters.
  static constexpr std::uint32_t kFlaggedKillKindBit = 4;

  // A unit of the local side and an enemy unit it destroyed.
  struct TKillEntry {
    const TUniteDescriptor *OwnDescriptor = nullptr;
    TQelString<char16_t> OwnName;
    const TUniteDescriptor *VictimDescriptor = nullptr;
    TQelString<char16_t> VictimName;
  };
  // A unit of the local side lost, and the unit that destroyed it.
  struct TLossEntry {
    std::int32_t UnitId = 0;
    const TUniteDescriptor *OwnDescriptor = nullptr;
    TQelString<char16_t> OwnName;
    const TUniteDescriptor *KillerDescriptor = nullptr;
    TQelString<char16_t> KillerName;
  };
  // The experience levels of a unit of the local side: before its first recorded change, and now.
  struct TExperienceEntry {
    std::int32_t UnitId = 0;
    const TUniteDescriptor *Descriptor = nullptr;
    TQelString<char16_t> Name;
    std::uint8_t FirstLevel = 0;
    std::uint8_t LastLevel = 0;
  };
  // The command points a command unit of the local side earned.
  struct TCommandPointsEntry {
    std::int32_t UnitId = 0;
    const TUniteDescriptor *Descriptor = nullptr;
    TQelString<char16_t> Name;
    std::int32_t Points = 0;
  };

  using TDescriptorCounts = TFastHashMap<const TUniteDescriptor *, std::int32_t>;

  // The value class of a descriptor from its "Factory": 0 and 3 give 0, 8 gives 1, 13 gives 2,
  // 10 gives 3, 11 gives 4, 9 gives 5, 12 gives 6; any other value (or no descriptor) -1.
  static std::int32_t FactoryClassIndex(const TUniteDescriptor *descriptor);

  // --- Recorders ---
  // One player action, unless the world's current phase is the deployment phase.
  void CountAction();
  // Money of kind 0, 1, 2 or 4 (command points); other kinds count nowhere.
  void AddMoneyGained(std::int32_t amount, std::int32_t kind);
  // An income sample at the world's current time.
  void AddIncome(std::int32_t amount);
  // One unit of the kind produced; answers the kind's produced count.
  std::int32_t *RecordProduced(const TUniteDescriptor *descriptor);
  // An enemy unit of the victim's kind destroyed, worth the value, by a unit of the killer's kind
  // (null: unknown). The victim's side is not used.
  void RecordKill(const TUniteDescriptor *victim, const TTeam *victimSide,
                  const TUniteDescriptor *killer, std::int32_t value);
  // An own unit of the kind lost, worth the value.
  void RecordLoss(const TUniteDescriptor *descriptor, std::int32_t value);
  // RecordLoss at the kind's price for the experience level.
  void RecordLossPriced(const TUniteDescriptor *descriptor, std::uint32_t level);
  // A building of the kind captured from its owner by a unit of the capturer's kind, worth its
  // price at the level. The capturer's side is not used.
  void RecordCapture(const TUniteDescriptor *building, const TTeam *formerOwner,
                     const TUniteDescriptor *capturer, const TTeam *capturerSide,
                     std::uint32_t level);
  // The local side's unit destroyed the victim.
  void RecordUnitKill(const TBaseUnite *unit, const TBaseUnite *victim);
  // The local side's unit was destroyed by the killer (the latest killer replaces an earlier one).
  void RecordUnitLost(const TBaseUnite *unit, const TBaseUnite *killer);
  // The unit's experience level changed from old to new.
  void RecordExperienceChange(const TBaseUnite *unit, std::uint8_t oldLevel, std::uint8_t newLevel);
  // The command unit earned the points (0 lists it).
  void RecordCommandPoints(const TBaseUnite *unit, std::int32_t points);
  // The unit left the side: its experience entry goes. True when it had one.
  bool ForgetUnit(const TBaseUnite *unit);

  // --- Figures ---
  std::int32_t GetActionCount() const { return ActionCount; }
  std::int32_t GetMoneyGained(std::uint32_t kind) const { return MoneyGained[kind]; }
  std::int32_t GetCommandPointsGained() const { return CommandPointsGained; }
  std::int32_t GetUnitsProduced() const { return UnitsProduced; }
  std::int32_t GetCapturedValue() const { return CapturedValue; }
  std::int32_t GetKillsUnflagged() const { return KillsUnflagged; }
  std::int32_t GetKillsFlagged() const { return KillsFlagged; }
  std::int32_t GetKillCount() const { return KillCount; }
  std::int32_t GetLossCount() const { return LossCount; }
  std::int32_t GetLossValue() const { return LossValue; }
  std::int32_t GetKillValue() const { return KillValue; }
  std::int32_t GetLossValueByClass(std::uint32_t c) const { return LossValueByClass[c]; }
  std::int32_t GetKillValueByVictimClass(std::uint32_t c) const {
    return KillValueByVictimClass[c];
  }
  std::int32_t GetKillValueByKillerClass(std::uint32_t c) const {
    return KillValueByKillerClass[c];
  }
  const TDescriptorCounts &GetProducedDescriptors() const { return ProducedDescriptors; }
  const TDescriptorCounts &GetCapturedBuildings() const { return CapturedBuildings; }
  const TDescriptorCounts &GetLostDescriptors() const { return LostDescriptors; }
  const TDescriptorCounts &GetKilledDescriptors() const { return KilledDescriptors; }
  const TDescriptorCounts &GetKillValueByKillerDescriptor() const {
    return KillValueByKillerDescriptor;
  }
  const TFastHashMap<std::int32_t, evector<TKillEntry>> &GetKillsByUnit() const {
    return KillsByUnit;
  }
  const TFastHashMap<std::int32_t, TLossEntry> &GetLossesByUnit() const { return LossesByUnit; }
  const TFastHashMap<std::int32_t, TExperienceEntry> &GetExperienceByUnit() const {
    return ExperienceByUnit;
  }
  const TFastHashMap<std::int32_t, TCommandPointsEntry> &GetCommandPointsByUnit() const {
    return CommandPointsByUnit;
  }
  const TIncomeHistory &GetIncomeHistory() const { return IncomeHistory; }

  // --- Save ---
  // The record's fields in their saved order, with no version of their own.
  void FillState(TSaveWriter &writer) const;
  void FillState(TStream &stream) const;
  // Reads what FillState wrote into a freshly built record. Damaged bytes (short, or a count the
  // bytes left cannot hold) answer false; the entries read before the damage stay.
  bool LoadState(TStreamSaveReader &reader);
  bool LoadState(TStream &stream);

private:
  std::int32_t ActionCount = 0;
  std::int32_t MoneyGained[3] = {0, 0, 0};
  std::int32_t UnitsProduced = 0;
  std::int32_t CapturedValue = 0;
  std::int32_t KillsUnflagged = 0;
  std::int32_t KillsFlagged = 0;
  std::int32_t KillCount = 0;
  std::int32_t LossCount = 0;
  std::int32_t LossValue = 0;
  std::int32_t KillValue = 0;
  TDescriptorCounts ProducedDescriptors;
  TDescriptorCounts CapturedBuildings;
  TDescriptorCounts LostDescriptors;
  TDescriptorCounts KilledDescriptors;
  TDescriptorCounts KillValueByKillerDescriptor;
  TFastHashMap<std::int32_t, evector<TKillEntry>> KillsByUnit;
  TFastHashMap<std::int32_t, TLossEntry> LossesByUnit;
  TFastHashMap<std::int32_t, TExperienceEntry> ExperienceByUnit;
  TFastHashMap<std::int32_t, TCommandPointsEntry> CommandPointsByUnit;
  std::int32_t LossValueByClass[kClassCount] = {};
  std::int32_t KillValueByVictimClass[kClassCount] = {};
  std::int32_t KillValueByKillerClass[kClassCount] = {};
  std::int32_t CommandPointsGained = 0;
  TIncomeHistory IncomeHistory;
};

} // namespace Qelvane::IA
