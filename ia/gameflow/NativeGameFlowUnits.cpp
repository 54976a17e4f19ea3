// The units of the native game flow in its saved game: every unit the world's bank holds (the
// starting armies, units made through the world's creation request, spawned or produced by a
// side, plain modular units), each with its kind, side, saveable id, handle and place, its module
// creation record, its state and a base unit's state outside its stream; then which of them are
// the starting units, and where the target-finding pass stood among them. A loaded battle goes
// on with the same units under the same ids and handles, made again in the order they were made.
#include "core/files/MemoryStream.h"
#include "core/files/SharedMemoryStream.h"
#include "ia/gameflow/NativeGameFlow.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/modular/ModularUnitFromSave.h"
#include "ia/save/StreamSaveReader.h"
#include "ia/save/StreamSaveWriter.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreation.h"
#include "ia/unit/UnitStates.h"
#include "ia/world/TargetFinderProcessing.h"
#include "ia/world/World.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Qelvane::IA {
namespace {

// Bytes of a saved unit before its three byte blocks: base byte, kind, side, id, handle, place,
// and the three sizes.
constexpr std::uint32_t kFlowUnitHeadBytes = 1 + 4 + 4 + 4 + 4 + 12 + 4 + 4 + 4;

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

// A unit the save can bring back: alive, of a registered kind, under a saveable id (the identity
// every reference in a save names it by); a base unit of a unit kind.
bool IsSavedFlowUnit(TModularUnitInstance *unit) {
  if (unit == nullptr || !unit->IsAlive() || unit->GetObjectId() <= 0 ||
      unit->GetDescriptor() == nullptr ||
      TModularUnitDescriptor::GetDescriptorId(unit->GetDescriptor()) == 0) {
    return false;
  }
  auto *base = dynamic_cast<TBaseUnite *>(unit);
  return base == nullptr || base->GetUniteDescriptor() != nullptr;
}

// The units a save holds, in saveable-id order.
evector<TModularUnitInstance *> GetSavedFlowUnits() {
  evector<TModularUnitInstance *> units;
  for (TModularUnitInstance *unit : GetUnitsInSaveableIdOrder()) {
    if (IsSavedFlowUnit(unit)) {
      units.push_back(unit);
    }
  }
  return units;
}

} // namespace

void TNativeGameFlow::WriteBattleUnits(TStreamSaveWriter &writer) const {
  // Saveable ids rise with creation: in their order the units are made again as they were made,
  // so that each page of the bank and each controller holds them in the same order.
  const evector<TModularUnitInstance *> units = GetSavedFlowUnits();
  writer.WriteValue<std::int32_t>(std::int32_t(units.size()));
  for (TModularUnitInstance *unit : units) {
    auto *base = dynamic_cast<TBaseUnite *>(unit);
    writer.WriteValue<std::uint8_t>(base != nullptr ? 1 : 0);
    writer.WriteValue<std::uint32_t>(TModularUnitDescriptor::GetDescriptorId(unit->GetDescriptor()));
    writer.WriteValue<std::int32_t>(unit->GetTeamNumber());
    writer.WriteValue<std::int32_t>(unit->GetObjectId());
    writer.WriteValue<std::int32_t>(unit->GetId().GetHandle());
    const Vector3 position = base != nullptr ? base->GetPosition3D() : Vector3{};
    writer.WriteValue<float>(position.x);
    writer.WriteValue<float>(position.y);
    writer.WriteValue<float>(position.z);
    TMemoryStream record;
    unit->GetModuleCreationInfo(record);
    WriteFlowBlock(writer, record);
    TMemoryStream state;
    unit->FillState(state);
    WriteFlowBlock(writer, state);
    TMemoryStream simulation;
    if (base != nullptr) {
      TStreamSaveWriter simulationWriter(simulation);
      base->FillSimulationState(simulationWriter);
    }
    WriteFlowBlock(writer, simulation);
  }
  // The starting units, as indexes into the saved units, in their creation order.
  evector<std::int32_t> starting;
  for (TModularUnitInstance *unit : GetStartingUnits()) {
    const auto at = std::find(units.begin(), units.end(), unit);
    if (at != units.end()) {
      starting.push_back(static_cast<std::int32_t>(at - units.begin()));
    }
  }
  writer.WriteValue<std::int32_t>(std::int32_t(starting.size()));
  for (std::int32_t index : starting) {
    writer.WriteValue<std::int32_t>(index);
  }
  evector<TBaseUnite *> bases;
  for (TModularUnitInstance *unit : units) {
    bases.push_back(dynamic_cast<TBaseUnite *>(unit));
  }
  WriteTargetFindingPass(writer, bases);
}

void TNativeGameFlow::WriteTargetFindingPass(TStreamSaveWriter &writer,
                                             const evector<TBaseUnite *> &saved) const {
  const TTargetFinderProcessing *finding = World->GetTargetFinderProcessing();
  // Units the save does not hold are left out, and the cursor counts only the saved units the
  // pass had already visited.
  std::unordered_map<const TBaseUnite *, std::int32_t> indexes;
  for (std::uint32_t i = 0; i < saved.size(); ++i) {
    if (saved[i] != nullptr) {
      indexes.emplace(saved[i], static_cast<std::int32_t>(i));
    }
  }
  evector<std::int32_t> order;
  std::int32_t cursor = 0;
  if (finding != nullptr) {
    const evector<TBaseUnite *> &held = finding->GetUnits();
    for (std::uint32_t i = 0; i < held.size(); ++i) {
      const auto at = indexes.find(held[i]);
      if (at == indexes.end()) {
        continue;
      }
      order.push_back(at->second);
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
  bool Base = false;
  std::uint32_t KindId = 0;
  std::int32_t Team = 0;
  std::int32_t Id = 0;
  TModularUnitId Handle;
  Vector3 Position;
  std::vector<std::uint8_t> Record;
  std::vector<std::uint8_t> State;
  std::vector<std::uint8_t> Simulation;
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
    const std::uint8_t base = reader.ReadValue<std::uint8_t>();
    unit.Base = base == 1;
    unit.KindId = reader.ReadValue<std::uint32_t>();
    unit.Team = reader.ReadValue<std::int32_t>();
    unit.Id = reader.ReadValue<std::int32_t>();
    unit.Handle = TModularUnitId(reader.ReadValue<std::int32_t>());
    unit.Position.x = reader.ReadValue<float>();
    unit.Position.y = reader.ReadValue<float>();
    unit.Position.z = reader.ReadValue<float>();
    if (!ReadFlowBlock(reader, unit.Record) || !ReadFlowBlock(reader, unit.State) ||
        !ReadFlowBlock(reader, unit.Simulation) || base > 1 || unit.Id <= 0 ||
        !unit.Handle.IsValid()) {
      return false;
    }
  }
  return true;
}

// Indexes into the saved units, each named at most once.
bool ReadSavedIndexes(TStreamSaveReader &reader, std::size_t unitCount,
                      std::vector<std::int32_t> &indexes) {
  const std::int32_t count = reader.ReadValue<std::int32_t>();
  if (!reader.CheckCount(count, sizeof(std::int32_t))) {
    return false;
  }
  indexes.resize(std::size_t(count));
  std::vector<bool> listed(unitCount, false);
  for (std::int32_t &index : indexes) {
    index = reader.ReadValue<std::int32_t>();
    if (index < 0 || std::size_t(index) >= unitCount || listed[std::size_t(index)]) {
      return false;
    }
    listed[std::size_t(index)] = true;
  }
  return !reader.HasFailed();
}

bool ReadSavedPass(TStreamSaveReader &reader, std::size_t unitCount, TSavedPass &pass) {
  pass.Start = reader.ReadValue<float>();
  pass.Cursor = reader.ReadValue<std::int32_t>();
  // A unit listed twice would be visited twice a pass: no save holds one so.
  return ReadSavedIndexes(reader, unitCount, pass.Order) && pass.Cursor >= 0 &&
         std::size_t(pass.Cursor) <= pass.Order.size();
}

// The saved unit made again under its handle (its state not read yet); null, nothing kept, when
// its kind is not loaded, its handle is not free on its kind's page or its side is missing.
TModularUnitInstance *RestoreFlowUnit(TWorld &world, const TSavedUnit &unit) {
  TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  TModularUnitDescriptor *kind = TModularUnitDescriptor::FindById(unit.KindId);
  // The unit comes back under its own handle, on its kind's page.
  if (bank == nullptr || kind == nullptr ||
      unit.Handle.GetPage() != static_cast<std::uint32_t>(kind->WorldIndex) ||
      !bank->ReserveId(unit.Handle)) {
    return nullptr;
  }
  if (!unit.Base) {
    TModularUnitInstance *made = CreateModularUnitFromSave(kind, unit.Id, unit.Record.data(),
                                                           std::uint32_t(unit.Record.size()), unit.Handle);
    if (made != nullptr) {
      made->SetTeamNumber(unit.Team);
    }
    return made;
  }
  auto *unitKind = dynamic_cast<TUniteDescriptor *>(kind);
  TTeam *side = world.GetCampByTeamNumber(unit.Team);
  if (unitKind == nullptr || side == nullptr) {
    TModularUnitId handle = unit.Handle;
    bank->ReleaseId(handle);
    return nullptr;
  }
  TModularUnitInstance *made =
      CreateBaseUniteFromSave(*unitKind, std::uint32_t(unit.Id), unit.Record.data(),
                              std::uint32_t(unit.Record.size()),
                              side, unit.Position, Vector3{}, nullptr, unit.Handle);
  auto *base = dynamic_cast<TBaseUnite *>(made);
  if (made != nullptr && base == nullptr) {
    DestroyCreatedUnit(made);
    return nullptr;
  }
  if (base != nullptr) {
    // The unit takes its kind's flags and its side as a new one does; its saved state follows.
    base->InitFlag(unitKind);
    base->InitForSave(side, unitKind, unit.Position, 0.0f, 0.0f, 0.0f, nullptr, nullptr);
  }
  return made;
}

} // namespace

void TNativeGameFlow::WriteBattleUnitsAndClock(TStreamSaveWriter &writer) const {
  WriteBattleUnits(writer);
  writer.WriteValue<std::int32_t>(World->GetTimeDeterministe());
}

bool TNativeGameFlow::ReadBattleUnitsAndClock(TStreamSaveReader &reader) {
  // Everything is read before any unit is made: the clock follows the units in the save, and
  // their loaded hooks must run at the saved tick (what they stamp with the time, such as when a
  // side last saw them, would otherwise say tick 0).
  std::vector<TSavedUnit> saved;
  std::vector<std::int32_t> starting;
  TSavedPass pass;
  if (!ReadSavedUnits(reader, saved) || !ReadSavedIndexes(reader, saved.size(), starting) ||
      !ReadSavedPass(reader, saved.size(), pass)) {
    return false;
  }
  const std::int32_t tick = reader.ReadValue<std::int32_t>();
  if (reader.HasFailed()) {
    return false;
  }
  World->SetTimeDeterministe(tick);
  // Every unit exists before any reads its state: a state may name a unit saved after it (what
  // a scanner identified, what a state targets), which must resolve to that unit. The flow owns
  // each one from its making, so that a refused load takes them all out again.
  std::vector<TModularUnitInstance *> restored;
  for (const TSavedUnit &unit : saved) {
    TModularUnitInstance *made = RestoreFlowUnit(*World, unit);
    if (made == nullptr) {
      return false;
    }
    RestoredUnits.push_back(made->GetId());
    restored.push_back(made);
  }
  for (std::size_t i = 0; i < restored.size(); ++i) {
    TSharedMemoryStream stream(saved[i].State.data(), std::uint32_t(saved[i].State.size()));
    auto *base = dynamic_cast<TBaseUnite *>(restored[i]);
    const bool loaded =
        base != nullptr ? base->TryLoadUnitState(stream) : restored[i]->TryLoadState(stream);
    if (!loaded || stream.GetPosition() != stream.GetSize()) {
      return false;
    }
    if (base != nullptr) {
      TSharedMemoryStream simulation(saved[i].Simulation.data(),
                                     std::uint32_t(saved[i].Simulation.size()));
      TStreamSaveReader simulationReader(simulation);
      if (!base->LoadSimulationState(simulationReader)) {
        return false;
      }
    } else if (!saved[i].Simulation.empty()) {
      return false;
    }
  }
  for (std::size_t i = 0; i < restored.size(); ++i) {
    TModularUnitInstance *unit = restored[i];
    // The saved state says whether the unit was in the world; entering it activates its modules.
    const bool inWorld = unit->IsInWorld();
    auto *base = dynamic_cast<TBaseUnite *>(unit);
    if (base == nullptr) {
      unit->ScriptQelLoaded();
      continue;
    }
    // Its side lists it again (sides do not save their units), then it comes back to life.
    if (TTeam *side = World->GetCampByTeamNumber(saved[i].Team)) {
      side->AddUnit(base);
    }
    base->qelloaded();
    if (inWorld) {
      base->AddToWorld(base->GetActivationReason());
    }
  }
  for (const std::int32_t index : starting) {
    StartingUnits.push_back(restored[std::size_t(index)]->GetId());
  }
  if (TTargetFinderProcessing *finding = World->GetTargetFinderProcessing()) {
    evector<TBaseUnite *> order;
    for (const std::int32_t index : pass.Order) {
      if (auto *base = dynamic_cast<TBaseUnite *>(restored[std::size_t(index)])) {
        order.push_back(base);
      }
    }
    finding->RestorePass(order, std::min<std::int32_t>(pass.Cursor, std::int32_t(order.size())),
                         pass.Start);
  }
  return true;
}

evector<TModularUnitInstance *> TNativeGameFlow::GetRestoredUnits() const {
  evector<TModularUnitInstance *> units;
  for (TModularUnitId id : RestoredUnits) {
    if (TModularUnitInstance *unit = id.GetUnit()) {
      units.push_back(unit);
    }
  }
  return units;
}

} // namespace Qelvane::IA
