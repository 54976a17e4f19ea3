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

bool TNativeGameFlow::ReadTargetFindingPass(TStreamSaveReader &reader,
                                            const evector<TBaseUnite *> &restored) {
  const float passStart = reader.ReadValue<float>();
  const std::int32_t cursor = reader.ReadValue<std::int32_t>();
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, sizeof(std::int32_t))) {
    return false;
  }
  evector<TBaseUnite *> order;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t index = reader.ReadValue<std::int32_t>();
    if (index < 0 || index >= static_cast<std::int32_t>(restored.size())) {
      return false;
    }
    order.push_back(restored[std::uint32_t(index)]);
  }
  if (reader.HasFailed() || cursor < 0 || cursor > count) {
    return false;
  }
  if (TTargetFinderProcessing *finding = World->GetTargetFinderProcessing()) {
    finding->RestorePass(order, cursor, passStart);
  }
  return true;
}

bool TNativeGameFlow::ReadStartingUnits(TStreamSaveReader &reader) {
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, kFlowUnitHeadBytes)) {
    return false;
  }
  // Every unit exists before any reads its state: a state may name a unit saved after it (what
  // a scanner identified, what a state targets), which must resolve to that unit.
  struct TRestoredUnit {
    TBaseUnite *Unit;
    TTeam *Side;
    std::vector<std::uint8_t> State;
  };
  std::vector<TRestoredUnit> restored;
  std::vector<std::uint8_t> record;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t kindId = reader.ReadValue<std::int32_t>();
    const std::int32_t team = reader.ReadValue<std::int32_t>();
    const std::int32_t id = reader.ReadValue<std::int32_t>();
    Vector3 position;
    position.x = reader.ReadValue<float>();
    position.y = reader.ReadValue<float>();
    position.z = reader.ReadValue<float>();
    std::vector<std::uint8_t> state;
    if (!ReadFlowBlock(reader, record) || !ReadFlowBlock(reader, state) || id <= 0) {
      return false;
    }
    TUniteDescriptor *kind = TUniteDescriptor::GetFromIDIfPresent(kindId);
    TTeam *side = World->GetCampByTeamNumber(team);
    if (kind == nullptr || side == nullptr) {
      return false;
    }
    TModularUnitInstance *unit =
        CreateBaseUniteFromSave(*kind, std::uint32_t(id), record.data(),
                                std::uint32_t(record.size()), side, position, Vector3{}, nullptr);
    if (unit == nullptr) {
      return false;
    }
    StartingUnits.push_back(unit->GetId());
    auto *base = dynamic_cast<TBaseUnite *>(unit);
    if (base == nullptr) {
      return false;
    }
    // The unit takes its kind's flags and its side as a new one does; its saved state follows.
    base->InitFlag(kind);
    base->InitForSave(side, kind, position, 0.0f, 0.0f, 0.0f, nullptr, nullptr);
    restored.push_back({base, side, std::move(state)});
  }
  for (TRestoredUnit &entry : restored) {
    TSharedMemoryStream stream(entry.State.data(), std::uint32_t(entry.State.size()));
    if (!entry.Unit->TryLoadUnitState(stream)) {
      return false;
    }
  }
  for (TRestoredUnit &entry : restored) {
    // Its side lists it again (sides do not save their units), then it comes back to life.
    entry.Side->AddUnit(entry.Unit);
    entry.Unit->qelloaded();
    entry.Unit->AddToWorld(kFlowRestoredUnitReason);
  }
  evector<TBaseUnite *> units;
  for (const TRestoredUnit &entry : restored) {
    units.push_back(entry.Unit);
  }
  return ReadTargetFindingPass(reader, units);
}

} // namespace Qelvane::IA
