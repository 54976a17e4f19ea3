// The saved form of a side's match statistics: raw little-endian fields inside the side's state,
// descriptor references as their 4-byte identifiers, names as their UTF-16 code units.
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/teams/TeamStats.h"

#include <string>

namespace Qelvane::IA {
namespace {

// The least bytes of a saved entry of each map, against which counts are checked before any
// entry is made: a descriptor count (reference, value); a unit's kill list (id, count); a kill
// (two references, two empty names); a loss (id, two references, two empty names); an experience
// entry (id, reference, empty name, two levels); a command-points entry (id, reference, empty
// name, points).
constexpr std::uint32_t kStatsDescriptorEntryBytes = 8;
constexpr std::uint32_t kStatsKillListBytes = 8;
constexpr std::uint32_t kStatsKillBytes = 16;
constexpr std::uint32_t kStatsLossBytes = 20;
constexpr std::uint32_t kStatsExperienceBytes = 14;
constexpr std::uint32_t kStatsCommandPointsBytes = 16;
// A saved code unit of a name.
constexpr std::uint32_t kStatsCodeUnitBytes = 2;

void WriteStatsName(TSaveWriter &writer, const TQelString<char16_t> &name) {
  writer.WriteValue<std::int32_t>(std::int32_t(name.length()));
  for (std::size_t i = 0; i < name.length(); ++i) {
    writer.WriteValue<std::uint16_t>(std::uint16_t(name[i]));
  }
}

bool ReadStatsName(TStreamSaveReader &reader, TQelString<char16_t> &name) {
  const std::int32_t length = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(length, kStatsCodeUnitBytes)) {
    return false;
  }
  std::u16string text;
  text.reserve(std::size_t(length));
  for (std::int32_t i = 0; i < length; ++i) {
    text.push_back(char16_t(reader.ReadValue<std::uint16_t>()));
  }
  name = text;
  return !reader.HasFailed();
}

void WriteStatsDescriptorCounts(TSaveWriter &writer, const TTeamStats::TDescriptorCounts &map) {
  writer.WriteValue<std::int32_t>(std::int32_t(map.size()));
  for (const auto &entry : map) {
    TUniteDescriptor::SaveReference(entry.first, writer);
    writer.WriteValue<std::int32_t>(entry.second);
  }
}

bool ReadStatsDescriptorCounts(TStreamSaveReader &reader, TTeamStats::TDescriptorCounts &map) {
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, kStatsDescriptorEntryBytes)) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const TUniteDescriptor *descriptor = TUniteDescriptor::LoadFromSave_IFP(reader);
    map.FindOrInsert(descriptor).Item->second = reader.ReadValue<std::int32_t>();
  }
  return !reader.HasFailed();
}

void WriteStatsClassArray(TSaveWriter &writer,
                          const std::int32_t (&values)[TTeamStats::kClassCount]) {
  for (std::int32_t value : values) {
    writer.WriteValue<std::int32_t>(value);
  }
}

void ReadStatsClassArray(TSaveReader &reader, std::int32_t (&values)[TTeamStats::kClassCount]) {
  for (std::int32_t &value : values) {
    value = reader.ReadValue<std::int32_t>();
  }
}

// A map entry read from the save: the key's entry, cleared when it was just made.
template <class Map> typename Map::mapped_type &StatsEntryFor(Map &map, std::int32_t key) {
  auto inserted = map.FindOrInsert(key);
  if (inserted.Inserted) {
    inserted.Item->second = typename Map::mapped_type();
  }
  return inserted.Item->second;
}

// A unit's descriptor reference and name.
void WriteStatsUnitRef(TSaveWriter &writer, const TUniteDescriptor *descriptor,
                       const TQelString<char16_t> &name) {
  TUniteDescriptor::SaveReference(descriptor, writer);
  WriteStatsName(writer, name);
}

bool ReadStatsUnitRef(TStreamSaveReader &reader, const TUniteDescriptor *&descriptor,
                      TQelString<char16_t> &name) {
  descriptor = TUniteDescriptor::LoadFromSave_IFP(reader);
  return ReadStatsName(reader, name);
}

// A map by unit id: the count, checked against the least bytes of an entry, then per entry the
// unit id and what readRest reads into the id's entry.
template <class Map, class ReadRest>
bool ReadStatsUnitMap(TStreamSaveReader &reader, Map &map, std::uint32_t leastEntryBytes,
                      ReadRest readRest) {
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, leastEntryBytes)) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t id = reader.ReadValue<std::int32_t>();
    if (!readRest(id, StatsEntryFor(map, id))) {
      return false;
    }
  }
  return !reader.HasFailed();
}

} // namespace

void TTeamStats::FillState(TSaveWriter &writer) const {
  for (std::int32_t value : {ActionCount, MoneyGained[0], MoneyGained[1], MoneyGained[2],
                             UnitsProduced, CapturedValue, KillsUnflagged, KillsFlagged, KillCount,
                             LossCount, LossValue, KillValue}) {
    writer.WriteValue<std::int32_t>(value);
  }
  for (const TDescriptorCounts *map : {&ProducedDescriptors, &CapturedBuildings, &LostDescriptors,
                                       &KilledDescriptors, &KillValueByKillerDescriptor}) {
    WriteStatsDescriptorCounts(writer, *map);
  }
  writer.WriteValue<std::int32_t>(std::int32_t(KillsByUnit.size()));
  for (const auto &unit : KillsByUnit) {
    writer.WriteValue<std::int32_t>(unit.first);
    writer.WriteValue<std::int32_t>(std::int32_t(unit.second.size()));
    for (const TKillEntry &kill : unit.second) {
      WriteStatsUnitRef(writer, kill.OwnDescriptor, kill.OwnName);
      WriteStatsUnitRef(writer, kill.VictimDescriptor, kill.VictimName);
    }
  }
  writer.WriteValue<std::int32_t>(std::int32_t(LossesByUnit.size()));
  for (const auto &loss : LossesByUnit) {
    writer.WriteValue<std::int32_t>(loss.first);
    WriteStatsUnitRef(writer, loss.second.OwnDescriptor, loss.second.OwnName);
    WriteStatsUnitRef(writer, loss.second.KillerDescriptor, loss.second.KillerName);
  }
  writer.WriteValue<std::int32_t>(std::int32_t(ExperienceByUnit.size()));
  for (const auto &experience : ExperienceByUnit) {
    writer.WriteValue<std::int32_t>(experience.first);
    WriteStatsUnitRef(writer, experience.second.Descriptor, experience.second.Name);
    writer.WriteValue<std::uint8_t>(experience.second.FirstLevel);
    writer.WriteValue<std::uint8_t>(experience.second.LastLevel);
  }
  writer.WriteValue<std::int32_t>(std::int32_t(CommandPointsByUnit.size()));
  for (const auto &points : CommandPointsByUnit) {
    writer.WriteValue<std::int32_t>(points.first);
    WriteStatsUnitRef(writer, points.second.Descriptor, points.second.Name);
    writer.WriteValue<std::int32_t>(points.second.Points);
  }
  WriteStatsClassArray(writer, LossValueByClass);
  WriteStatsClassArray(writer, KillValueByVictimClass);
  WriteStatsClassArray(writer, KillValueByKillerClass);
  writer.WriteValue<std::int32_t>(CommandPointsGained);
  IncomeHistory.FillState(writer);
}

void TTeamStats::FillState(TStream &stream) const {
  TStreamSaveWriter writer(stream);
  FillState(writer);
}

bool TTeamStats::LoadState(TStreamSaveReader &reader) {
  for (std::int32_t *value : {&ActionCount, &MoneyGained[0], &MoneyGained[1], &MoneyGained[2],
                              &UnitsProduced, &CapturedValue, &KillsUnflagged, &KillsFlagged,
                              &KillCount, &LossCount, &LossValue, &KillValue}) {
    *value = reader.ReadValue<std::int32_t>();
  }
  for (TDescriptorCounts *map : {&ProducedDescriptors, &CapturedBuildings, &LostDescriptors,
                                 &KilledDescriptors, &KillValueByKillerDescriptor}) {
    if (!ReadStatsDescriptorCounts(reader, *map)) {
      return false;
    }
  }

  const bool unitsRead =
      ReadStatsUnitMap(reader, KillsByUnit, kStatsKillListBytes,
                       [&](std::int32_t, evector<TKillEntry> &kills) {
                         const std::int32_t killCount = reader.ReadValue<std::int32_t>();
                         if (!reader.CheckCount(killCount, kStatsKillBytes)) {
                           return false;
                         }
                         kills.Resize(std::uint32_t(killCount));
                         for (TKillEntry &kill : kills) {
                           if (!ReadStatsUnitRef(reader, kill.OwnDescriptor, kill.OwnName) ||
                               !ReadStatsUnitRef(reader, kill.VictimDescriptor, kill.VictimName)) {
                             return false;
                           }
                         }
                         return true;
                       }) &&
      ReadStatsUnitMap(reader, LossesByUnit, kStatsLossBytes,
                       [&](std::int32_t id, TLossEntry &loss) {
                         loss.UnitId = id;
                         return ReadStatsUnitRef(reader, loss.OwnDescriptor, loss.OwnName) &&
                                ReadStatsUnitRef(reader, loss.KillerDescriptor, loss.KillerName);
                       }) &&
      ReadStatsUnitMap(reader, ExperienceByUnit, kStatsExperienceBytes,
                       [&](std::int32_t id, TExperienceEntry &experience) {
                         experience.UnitId = id;
                         if (!ReadStatsUnitRef(reader, experience.Descriptor, experience.Name)) {
                           return false;
                         }
                         experience.FirstLevel = reader.ReadValue<std::uint8_t>();
                         experience.LastLevel = reader.ReadValue<std::uint8_t>();
                         return true;
                       }) &&
      ReadStatsUnitMap(reader, CommandPointsByUnit, kStatsCommandPointsBytes,
                       [&](std::int32_t id, TCommandPointsEntry &points) {
                         points.UnitId = id;
                         if (!ReadStatsUnitRef(reader, points.Descriptor, points.Name)) {
                           return false;
                         }
                         points.Points = reader.ReadValue<std::int32_t>();
                         return true;
                       });
  if (!unitsRead) {
    return false;
  }

  ReadStatsClassArray(reader, LossValueByClass);
  ReadStatsClassArray(reader, KillValueByVictimClass);
  ReadStatsClassArray(reader, KillValueByKillerClass);
  CommandPointsGained = reader.ReadValue<std::int32_t>();
  return !reader.HasFailed() && IncomeHistory.LoadState(reader);
}

bool TTeamStats::LoadState(TStream &stream) {
  TStreamSaveReader reader(stream);
  return LoadState(reader);
}

} // namespace Qelvane::IA
