// The starting units of the native game flow in its saved game: each unit's kind, side, saveable
// id and place, its module creation record and its state, so that a loaded battle goes on with
// the same units under the same ids, and where the target-finding pass stood among them.
#include "core/files/MemoryStream.h"
#include "core/files/SharedMemoryStream.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/UnitCreation.h"
#include "ia/world/TargetFinderProcessing.h"
#include "ia/world/World.h"

#include <algorithm>

#include <vector>

namespace Qelvane::IA {
namespace {

// Bytes of a saved unit before its two byte blocks: kind, side, id, place, and the two sizes.
constexpr std::uint32_t kFlowUnitHeadBytes = 4 + 4 + 4 + 12 + 4 + 4;
// The reason a restored unit enters the world with: an active unit.
constexpr std::int32_t kFlowRestoredUnitReason = 2;

void WriteFlowBlock(TStreamSaveWriter &writer, TMemoryStream &bytes) {
  writer.WriteValue<std::uint32_t>(bytes.GetSize());
  writer.Write(bytes.GetData(), bytes.GetSize());
}

bool ReadFlowBlock(TStreamSaveReader &reader, std::vector<std::uint8_t> &bytes) {
  const std::int32_t size = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(size, 1)) {
    return false;
  }
  bytes.resize(std::size_t(size));
  reader.Read(bytes.data(), std::uint32_t(size));
  return !reader.HasFailed();
}

} // namespace

void TNativeGameFlow::WriteStartingUnits(TStreamSaveWriter &writer) const {
  evector<TBaseUnite *> units;
  for (TModularUnitInstance *unit : GetStartingUnits()) {
    auto *base = dynamic_cast<TBaseUnite *>(unit);
    if (base != nullptr && base->IsAlive() && base->GetUniteDescriptor() != nullptr) {
      units.push_back(base);
    }
  }
  writer.WriteValue<std::int32_t>(std::int32_t(units.size()));
  for (TBaseUnite *unit : units) {
    writer.WriteValue<std::uint32_t>(unit->GetUniteDescriptor()->DescriptorId);
    writer.WriteValue<std::int32_t>(unit->GetTeamNumber());
    writer.WriteValue<std::int32_t>(unit->GetObjectId());
    const Vector3 position = unit->GetPosition3D();
    writer.WriteValue<float>(position.x);
    writer.WriteValue<float>(position.y);
    writer.WriteValue<float>(position.z);
    TMemoryStream record;
    unit->GetModuleCreationInfo(record);
    WriteFlowBlock(writer, record);
    TMemoryStream state;
    unit->FillState(state);
    WriteFlowBlock(writer, state);
  }
  WriteTargetFindingPass(writer, units);
}

void TNativeGameFlow::WriteTargetFindingPass(TStreamSaveWriter &writer,
                                             const evector<TBaseUnite *> &saved) const {
  const TTargetFinderProcessing *finding = World->GetTargetFinderProcessing();
  // Units the save does not hold (made outside the battle's army) are left out, and the cursor
  // counts only the saved units the pass had already visited.
  evector<std::int32_t> order;
  std::int32_t cursor = 0;
  if (finding != nullptr) {
    const evector<TBaseUnite *> &held = finding->GetUnits();
    for (std::uint32_t i = 0; i < held.size(); ++i) {
      const auto at = std::find(saved.begin(), saved.end(), held[i]);
      if (at == saved.end()) {
        continue;
      }
      order.push_back(static_cast<std::int32_t>(at - saved.begin()));
      if (static_cast<std::int32_t>(i) < finding->GetCursor()) {
        ++cursor;
      }
    }
  }
  writer.WriteValue<float>(finding != nullptr ? finding->GetPassStart() : 0.0f);
  writer.WriteValue<std::int32_t>(cursor);
  writer.WriteValue<std::int32_t>(std::int32_t(order.size()));
  for (std::int32_t index : order) {
    writer.WriteValue<std::int32_t>(index);
  }
}

namespace {

// A saved unit as read, before anything is made of it.
struct TSavedUnit {
  std::int32_t KindId = 0;
  std::int32_t Team = 0;
  std::int32_t Id = 0;
  Vector3 Position;
  std::vector<std::uint8_t> Record;
  std::vector<std::uint8_t> State;
};

// The saved pass: its start time, its cursor and the saved units' indexes in pass order.
struct TSavedPass {
  float Start = 0.0f;
  std::int32_t Cursor = 0;
  std::vector<std::int32_t> Order;
};

bool ReadSavedUnits(TStreamSaveReader &reader, std::vector<TSavedUnit> &units) {
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, kFlowUnitHeadBytes)) {
    return false;
  }
  units.resize(std::size_t(count));
  for (TSavedUnit &unit : units) {
    unit.KindId = reader.ReadValue<std::int32_t>();
    unit.Team = reader.ReadValue<std::int32_t>();
    unit.Id = reader.ReadValue<std::int32_t>();
    unit.Position.x = reader.ReadValue<float>();
    unit.Position.y = reader.ReadValue<float>();
    unit.Position.z = reader.ReadValue<float>();
    if (!ReadFlowBlock(reader, unit.Record) || !ReadFlowBlock(reader, unit.State) || unit.Id <= 0) {
      return false;
    }
  }
  return true;
}

bool ReadSavedPass(TStreamSaveReader &reader, std::size_t unitCount, TSavedPass &pass) {
  pass.Start = reader.ReadValue<float>();
  pass.Cursor = reader.ReadValue<std::int32_t>();
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, sizeof(std::int32_t))) {
    return false;
  }
  pass.Order.resize(std::size_t(count));
  // A unit listed twice would be visited twice a pass: no save holds one so.
  std::vector<bool> listed(unitCount, false);
  for (std::int32_t &index : pass.Order) {
    index = reader.ReadValue<std::int32_t>();
    if (index < 0 || std::size_t(index) >= unitCount || listed[std::size_t(index)]) {
      return false;
    }
    listed[std::size_t(index)] = true;
  }
  return !reader.HasFailed() && pass.Cursor >= 0 && pass.Cursor <= count;
}

} // namespace

void TNativeGameFlow::WriteStartingUnitsAndClock(TStreamSaveWriter &writer) const {
  WriteStartingUnits(writer);
  writer.WriteValue<std::int32_t>(World->GetTimeDeterministe());
}

bool TNativeGameFlow::ReadStartingUnitsAndClock(TStreamSaveReader &reader) {
  // Everything is read before any unit is made: the clock follows the units in the save, and
  // their loaded hooks must run at the saved tick (what they stamp with the time, such as when a
  // side last saw them, would otherwise say tick 0).
  std::vector<TSavedUnit> saved;
  TSavedPass pass;
  if (!ReadSavedUnits(reader, saved) || !ReadSavedPass(reader, saved.size(), pass)) {
    return false;
  }
  const std::int32_t tick = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed()) {
    return false;
  }
  World->SetTimeDeterministe(tick);
  // Every unit exists before any reads its state: a state may name a unit saved after it (what
  // a scanner identified, what a state targets), which must resolve to that unit.
  struct TRestoredUnit {
    TBaseUnite *Unit;
    TTeam *Side;
  };
  std::vector<TRestoredUnit> restored;
  for (const TSavedUnit &unit : saved) {
    TUniteDescriptor *kind = TUniteDescriptor::GetFromIDIfPresent(unit.KindId);
    TTeam *side = World->GetCampByTeamNumber(unit.Team);
    if (kind == nullptr || side == nullptr) {
      return false;
    }
    TModularUnitInstance *made = CreateBaseUniteFromSave(
        *kind, std::uint32_t(unit.Id), unit.Record.data(), std::uint32_t(unit.Record.size()), side,
        unit.Position, Vector3{}, nullptr);
    if (made == nullptr) {
      return false;
    }
    StartingUnits.push_back(made->GetId());
    auto *base = dynamic_cast<TBaseUnite *>(made);
    if (base == nullptr) {
      return false;
    }
    // The unit takes its kind's flags and its side as a new one does; its saved state follows.
    base->InitFlag(kind);
    base->InitForSave(side, kind, unit.Position, 0.0f, 0.0f, 0.0f, nullptr, nullptr);
    restored.push_back({base, side});
  }
  for (std::size_t i = 0; i < restored.size(); ++i) {
    TSharedMemoryStream stream(saved[i].State.data(), std::uint32_t(saved[i].State.size()));
    if (!restored[i].Unit->TryLoadUnitState(stream)) {
      return false;
    }
  }
  for (TRestoredUnit &entry : restored) {
    // Its side lists it again (sides do not save their units), then it comes back to life.
    entry.Side->AddUnit(entry.Unit);
    entry.Unit->qelloaded();
    entry.Unit->AddToWorld(kFlowRestoredUnitReason);
  }
  if (TTargetFinderProcessing *finding = World->GetTargetFinderProcessing()) {
    evector<TBaseUnite *> order;
    for (const std::int32_t index : pass.Order) {
      order.push_back(restored[std::size_t(index)].Unit);
    }
    finding->RestorePass(order, pass.Cursor, pass.Start);
  }
  return true;
}

} // namespace Qelvane::IA
