#include "ia/groups/GroupActionPathBase.h"

#include "ia/save/SaveVector.h"
#include "ia/unit/BaseUnite.h"

namespace Qelvane::IA {

TGroupActionPathBase::TGroupActionPathBase(std::int32_t orderType, const TPath &path,
                                           TBaseUnite *leader)
    : Leader(leader), Path(path), OrderType(orderType), PathsDistributed(true) {}

std::int32_t TGroupActionPathBase::ChoosePathMode(bool allGainOnRoads, bool roadGraphFirst,
                                                  bool noRoadPreference) {
  if (!allGainOnRoads) {
    return kPathModeNavGraph;
  }
  if (roadGraphFirst) {
    return kPathModeRoadGraphFirst;
  }
  return noRoadPreference ? kPathModeNavGraph : kPathModeNavGraphRoads;
}

bool TGroupActionPathBase::IsLeaderGone() const {
  const TBaseUnite *leader = Leader.Get();
  return leader == nullptr || !leader->IsAlive();
}

const std::int32_t *TGroupActionPathBase::FindReadySerial(const TBaseUnite *unit) const {
  for (const auto &entry : ReadySerials) {
    if (entry.first == unit) {
      return &entry.second;
    }
  }
  return nullptr;
}

void TGroupActionPathBase::SetReadySerial(TBaseUnite *unit, std::int32_t serial) {
  for (auto &entry : ReadySerials) {
    if (entry.first == unit) {
      entry.second = serial;
      return;
    }
  }
  ReadySerials.push_back({unit, serial});
}

bool TGroupActionPathBase::RemoveSwappingLast(evector<TBaseUnite *> &list,
                                              const TBaseUnite *unit) {
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    if (list[i] == unit) {
      list[i] = list.back();
      list.pop_back();
      return true;
    }
  }
  return false;
}

void TGroupActionPathBase::FillUnitList(TSaveWriter &writer, const TReferences &references,
                                        const evector<TBaseUnite *> &list) {
  writer.WriteValue<std::uint32_t>(list.size());
  for (const TBaseUnite *unit : list) {
    writer.WriteValue<std::int32_t>(references.IdOf(unit));
  }
}

// The count is outside input: ids are read one by one, so a huge count fails at the end of the
// bytes instead of allocating.
bool TGroupActionPathBase::LoadUnitList(TSaveReader &reader, const TReferences &references,
                                        evector<TBaseUnite *> &list) {
  const auto count = reader.ReadValue<std::uint32_t>();
  for (std::uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
    const auto id = reader.ReadValue<std::int32_t>();
    if (reader.HasFailed()) {
      break;
    }
    if (TBaseUnite *unit = references.Resolve(id)) {
      list.push_back(unit);
    }
  }
  return !reader.HasFailed();
}

void TGroupActionPathBase::FillOffsets(TSaveWriter &writer, const TReferences &references,
                                       const TUnitOffsetTable &table) const {
  // Only the entries of current members are saved: the table may still name units that left.
  const auto memberOf = [this](const void *key) -> const TBaseUnite * {
    for (const TBaseUnite *member : Members) {
      if (member == key) {
        return member;
      }
    }
    return nullptr;
  };
  std::uint32_t count = 0;
  for (const TUnitOffsetTable::TEntry &entry : table) {
    count += memberOf(entry.Member) != nullptr ? 1 : 0;
  }
  writer.WriteValue<std::uint32_t>(count);
  for (const TUnitOffsetTable::TEntry &entry : table) {
    if (const TBaseUnite *member = memberOf(entry.Member)) {
      writer.WriteValue<std::int32_t>(references.IdOf(member));
      WriteSavedVector(writer, entry.Offset);
    }
  }
}

bool TGroupActionPathBase::LoadOffsets(TSaveReader &reader, const TReferences &references,
                                       TUnitOffsetTable &table) {
  const auto count = reader.ReadValue<std::uint32_t>();
  for (std::uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
    const auto id = reader.ReadValue<std::int32_t>();
    const Vector3 offset = ReadSavedVector(reader);
    if (reader.HasFailed()) {
      break;
    }
    if (TBaseUnite *unit = references.Resolve(id)) {
      table.Set(unit, offset);
    }
  }
  return !reader.HasFailed();
}

void TGroupActionPathBase::FillState(TSaveWriter &writer, const TReferences &references) const {
  writer.WriteValue<std::uint8_t>(PathsDistributed ? 1 : 0);
  writer.WriteValue<std::int32_t>(references.IdOf(Leader.Get()));
  FillUnitList(writer, references, Members);
  FillUnitList(writer, references, ReadyUnits);
  writer.WriteValue<std::int32_t>(OrderType);
  writer.WriteValue<std::int32_t>(PathMode);
  Path.FillState(writer);
}

bool TGroupActionPathBase::LoadState(TSaveReader &reader, const TReferences &references) {
  PathsDistributed = reader.ReadValue<std::uint8_t>() != 0;
  const auto leader = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed()) {
    return false;
  }
  Leader = references.Resolve(leader);
  if (!LoadUnitList(reader, references, Members) ||
      !LoadUnitList(reader, references, ReadyUnits)) {
    return false;
  }
  OrderType = reader.ReadValue<std::int32_t>();
  PathMode = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed()) {
    return false;
  }
  Path.Clear();
  return Path.LoadState(reader) && !reader.HasFailed();
}

} // namespace Qelvane::IA
