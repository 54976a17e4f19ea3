// The service that runs the per-phase tick of registered unit states. States register in a row
// (a phase of the tick); RunRow calls OnTick on each state of a row as it stood when the run
// began, so states that register or unregister meanwhile take effect after the run. Ended states
// are deleted later, once no module refers to them. The registrations are saved with the world.
#pragma once

#include "core/memory/Singleton.h"
#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TChunkSaveReader;
class TChunkSaveWriter;
class TModularUnitState;
class IUnitStateStack;

namespace StateMachine {

class TStateMachineService : public Meta::TSingleton<TStateMachineService, 0> {
public:
  // The service with a fixed number of rows.
  explicit TStateMachineService(std::uint32_t rowCount);
  // Deletes the states still queued for deletion.
  virtual ~TStateMachineService();
  TStateMachineService(const TStateMachineService &) = delete;
  TStateMachineService &operator=(const TStateMachineService &) = delete;

  // Makes the singleton (replacing none); Destroy deletes it.
  static TStateMachineService *Create(std::uint32_t rowCount);
  static void Destroy();

  // Appends the state to the row (to the row's pending additions while a row runs).
  void RegisterState(TModularUnitState *state, std::uint32_t row);
  // Removes the state from the row, the last entry taking its place (deferred while a row runs);
  // a state not in the row changes nothing.
  void UnregisterState(TModularUnitState *state, std::uint32_t row);
  void QueueForDeletion(TModularUnitState *state);
  void DeleteQueuedStates();
  // Deletes now the queued states of one stack, which is going away: they point at its unit.
  void DeleteQueuedStatesOf(const IUnitStateStack *stack);
  // Calls OnTick on the row's states, then applies the pending additions and removals.
  void RunRow(std::uint32_t row);
  void SetSavedFlag() { SavedFlag = true; }
  void ClearSavedFlag() { SavedFlag = false; }
  bool GetSavedFlag() const { return SavedFlag; }
  void ClearRows();

  std::uint32_t GetRowCount() const { return Rows.size(); }
  const evector<TModularUnitState *> &GetRow(std::uint32_t row) const { return Rows[row]; }
  bool IsSaveLoadInProgress() const { return SaveLoadInProgress; }

  // Row count, per row the count and each state as (owning unit reference, index in its stack
  // when the reference is not 0), then the saved flag.
  void FillState(TChunkSaveWriter &writer);
  // The mirror; false (rows as far as read) for damaged bytes: a count beyond the bytes left, or
  // a short chunk. Entries whose unit or stack index cannot be found yet stay pending until
  // OnSaveLoadEnd.
  bool LoadState(TChunkSaveReader &reader);
  // The saving system's end: pending entries are resolved (or dropped) and the flag cleared.
  void OnSaveLoadEnd();

protected:
  // The stack of the unit's state machine module; null when the unit or its module is missing.
  virtual IUnitStateStack *ResolveStack(TModularUnitId unit) const;

private:
  struct TPendingState {
    std::uint32_t Row;
    std::uint32_t Slot;
    TModularUnitId Unit;
    std::int32_t Index;
  };
  void ApplyPending();

  evector<evector<TModularUnitState *>> Rows;
  evector<evector<TModularUnitState *>> PendingAdds;
  evector<evector<TModularUnitState *>> PendingRemovals;
  evector<TModularUnitState *> StatesToDelete;
  evector<TPendingState> Unresolved;
  bool Iterating = false;
  bool SavedFlag = false;
  bool SaveLoadInProgress = false;
};

} // namespace StateMachine
} // namespace Qelvane::IA
