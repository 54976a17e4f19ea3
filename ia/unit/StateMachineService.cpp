#include "ia/unit/StateMachineService.h"

#include "ia/modular/ModularUnitInstance.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/ModularUnitState.h"
#include "ia/world/World.h"

#include <algorithm>

namespace Qelvane::IA::StateMachine {
namespace {

// Smallest saved forms: a count, and a state reference (a unit reference of 0).
constexpr std::uint32_t kCountBytes = 4;
constexpr std::uint32_t kStateRefMinBytes = 4;

TModularUnitInstance *ResolveUnit(TModularUnitId id) {
  const TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  return bank != nullptr && id.IsValid() ? bank->Resolve(id) : nullptr;
}

// The saveable identifier of the unit under the handle; 0 when it names no live unit.
std::int32_t UnitReference(TModularUnitId id) {
  TModularUnitInstance *unit = ResolveUnit(id);
  return unit != nullptr ? unit->GetObjectId() : 0;
}

TModularUnitId UnitOfReference(std::int32_t reference) {
  TWorld *world = TWorld::GetInstance();
  if (reference == 0 || world == nullptr) {
    return TModularUnitId();
  }
  auto *unit = dynamic_cast<TModularUnitInstance *>(
      world->GetNetworkPersistenceDatabase().Find(reference));
  return unit != nullptr ? unit->GetId() : TModularUnitId();
}

void EraseSwapLast(evector<TModularUnitState *> &row, TModularUnitState *state) {
  auto found = std::find(row.begin(), row.end(), state);
  if (found == row.end()) {
    return;
  }
  *found = row.back();
  row.pop_back();
}

} // namespace

TStateMachineService::TStateMachineService(std::uint32_t rowCount)
    : Meta::TSingleton<TStateMachineService, 0>(this) {
  Rows.Resize(rowCount);
  PendingAdds.Resize(rowCount);
  PendingRemovals.Resize(rowCount);
}

TStateMachineService::~TStateMachineService() { DeleteQueuedStates(); }

TStateMachineService *TStateMachineService::Create(std::uint32_t rowCount) {
  return new TStateMachineService(rowCount);
}

void TStateMachineService::Destroy() { delete GetInstance(); }

void TStateMachineService::RegisterState(TModularUnitState *state, std::uint32_t row) {
  if (row >= Rows.size()) {
    return;
  }
  (Iterating ? PendingAdds : Rows)[row].push_back(state);
}

void TStateMachineService::UnregisterState(TModularUnitState *state, std::uint32_t row) {
  if (row >= Rows.size()) {
    return;
  }
  if (Iterating) {
    PendingRemovals[row].push_back(state);
  } else {
    EraseSwapLast(Rows[row], state);
  }
}

void TStateMachineService::QueueForDeletion(TModularUnitState *state) {
  StatesToDelete.push_back(state);
}

void TStateMachineService::DeleteQueuedStates() {
  evector<TModularUnitState *> states;
  states.Swap(StatesToDelete);
  for (TModularUnitState *state : states) {
    delete state;
  }
}

void TStateMachineService::DeleteQueuedStatesOf(const IUnitStateStack *stack) {
  evector<TModularUnitState *> owned;
  std::uint32_t kept = 0;
  for (TModularUnitState *state : StatesToDelete) {
    if (state->GetModule() == stack) {
      owned.push_back(state);
    } else {
      StatesToDelete[kept++] = state;
    }
  }
  StatesToDelete.Resize(kept);
  for (TModularUnitState *state : owned) {
    delete state;
  }
}

void TStateMachineService::RunRow(std::uint32_t row) {
  if (row >= Rows.size()) {
    return;
  }
  // Registrations made while a row runs wait in the pending vectors, so the row stands as it was
  // when the run began and needs no copy; only ClearRows could shorten it meanwhile. A run started
  // from a state's tick leaves the pending changes to the outermost run.
  const bool outermost = !Iterating;
  Iterating = true;
  const evector<TModularUnitState *> &states = Rows[row];
  const std::uint32_t count = states.size();
  for (std::uint32_t i = 0; i < count && i < states.size(); ++i) {
    states[i]->OnTick();
  }
  if (outermost) {
    Iterating = false;
    ApplyPending();
  }
}

void TStateMachineService::ApplyPending() {
  for (std::uint32_t row = 0; row < Rows.size(); ++row) {
    for (TModularUnitState *state : PendingAdds[row]) {
      Rows[row].push_back(state);
    }
    PendingAdds[row].Clear();
  }
  for (std::uint32_t row = 0; row < Rows.size(); ++row) {
    for (TModularUnitState *state : PendingRemovals[row]) {
      EraseSwapLast(Rows[row], state);
    }
    PendingRemovals[row].Clear();
  }
}

void TStateMachineService::ClearRows() {
  for (std::uint32_t row = 0; row < Rows.size(); ++row) {
    Rows[row].Clear();
    PendingAdds[row].Clear();
    PendingRemovals[row].Clear();
  }
}

IUnitStateStack *TStateMachineService::ResolveStack(TModularUnitId unit) const {
  TModularUnitInstance *object = ResolveUnit(unit);
  return object != nullptr
             ? dynamic_cast<IUnitStateStack *>(object->FindModule(TModuleNameToken("StateMachine")))
             : nullptr;
}

void TStateMachineService::FillState(TChunkSaveWriter &writer) {
  SaveLoadInProgress = true;
  writer.WriteValue(static_cast<std::int32_t>(Rows.size()));
  for (const evector<TModularUnitState *> &row : Rows) {
    writer.WriteValue(static_cast<std::int32_t>(row.size()));
    for (TModularUnitState *state : row) {
      const TModularUnitId unit = state != nullptr ? state->GetUnitId() : TModularUnitId();
      const std::int32_t reference = UnitReference(unit);
      writer.WriteValue(reference);
      if (reference == 0) {
        continue;
      }
      std::int32_t index = 0;
      if (IUnitStateStack *stack = ResolveStack(unit)) {
        const evector<TModularUnitState *> &states = stack->GetStates();
        index = static_cast<std::int32_t>(
            std::find(states.begin(), states.end(), state) - states.begin());
      }
      writer.WriteValue(index);
    }
  }
  writer.WriteValue(static_cast<std::uint8_t>(SavedFlag));
}

bool TStateMachineService::LoadState(TChunkSaveReader &reader) {
  SaveLoadInProgress = true;
  Unresolved.Clear();
  const std::int32_t rowCount = reader.ReadValue<std::int32_t>();
  if (rowCount < 0 || static_cast<std::uint64_t>(rowCount) * kCountBytes > reader.GetBytesLeft()) {
    reader.MarkFailed();
    return false;
  }
  Rows.Resize(static_cast<std::uint32_t>(rowCount));
  PendingAdds.Resize(static_cast<std::uint32_t>(rowCount));
  PendingRemovals.Resize(static_cast<std::uint32_t>(rowCount));
  for (std::uint32_t row = 0; row < Rows.size(); ++row) {
    const std::int32_t count = reader.ReadValue<std::int32_t>();
    if (count < 0 ||
        static_cast<std::uint64_t>(count) * kStateRefMinBytes > reader.GetBytesLeft()) {
      reader.MarkFailed();
      return false;
    }
    Rows[row].Clear();
    Rows[row].Resize(static_cast<std::uint32_t>(count));
    for (std::uint32_t slot = 0; slot < Rows[row].size(); ++slot) {
      Rows[row][slot] = nullptr;
      const TModularUnitId unit = UnitOfReference(reader.ReadValue<std::int32_t>());
      if (!unit.IsValid()) {
        continue;
      }
      const std::int32_t index = reader.ReadValue<std::int32_t>();
      Unresolved.push_back({row, slot, unit, index});
    }
  }
  SavedFlag = reader.ReadValue<std::uint8_t>() != 0;
  if (reader.HasFailed()) {
    return false;
  }
  // Entries whose module already has its stack resolve now; the others at the end of the load.
  evector<TPendingState> waiting;
  for (const TPendingState &pending : Unresolved) {
    IUnitStateStack *stack = ResolveStack(pending.Unit);
    if (stack != nullptr && pending.Index >= 0 &&
        static_cast<std::uint32_t>(pending.Index) < stack->GetStates().size()) {
      Rows[pending.Row][pending.Slot] = stack->GetStates()[pending.Index];
    } else {
      waiting.push_back(pending);
    }
  }
  Unresolved.Swap(waiting);
  return true;
}

void TStateMachineService::OnSaveLoadEnd() {
  for (const TPendingState &pending : Unresolved) {
    IUnitStateStack *stack = ResolveStack(pending.Unit);
    if (stack != nullptr && pending.Index >= 0 &&
        static_cast<std::uint32_t>(pending.Index) < stack->GetStates().size() &&
        pending.Row < Rows.size() && pending.Slot < Rows[pending.Row].size()) {
      Rows[pending.Row][pending.Slot] = stack->GetStates()[pending.Index];
    }
  }
  Unresolved.Clear();
  // Entries that named nothing are not kept as empty registrations.
  for (evector<TModularUnitState *> &row : Rows) {
    row.Erase(std::remove(row.begin(), row.end(), nullptr), row.end());
  }
  SaveLoadInProgress = false;
}

} // namespace Qelvane::IA::StateMachine
