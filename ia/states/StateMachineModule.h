// The state machine module of a unit, company or group: it holds the current order and the stack
// of order states that carry it out. Orders arrive through SetOrder (the base unit's order entry)
// and reach the states at the next state-machine pass (ProcessOrderChange); events are offered to
// the states from the top of the stack down. The module enters its descriptor's initial state on
// its first activation, shuts its states down when its unit is killed, and saves its stack (stream
// form) and its order with its counters (chunk, physical and checksum forms).
#pragma once

#include "core/memory/PoolAllocation.h"
#include "core/runtime/Vector.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/states/StateMachineOrder.h"
#include "ia/unit/BaseUniteServices.h"
#include "ia/unit/ModularUnitState.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;
class TSaveReader;
class TSaveWriter;
class TStateMachineModuleDescriptor;

class TStateMachineModule : public TModuleInstance,
                            public IUnitStateStack,
                            public IUnitStateMachine {
public:
  // Bits of the flag byte.
  static constexpr std::uint8_t kStarted = 0x01;
  static constexpr std::uint8_t kHasInitialState = 0x02;
  static constexpr std::uint8_t kHasOrder = 0x04;
  static constexpr std::uint8_t kActivationPending = 0x08;
  static constexpr std::uint8_t kLoadedPending = 0x10;
  static constexpr std::uint8_t kOwnerKilled = 0x20;
  // Version of the physical writer the stream form opens.
  static constexpr std::uint32_t kStreamSaveVersion = 3;

  // Every unit, company and group carries one: they come from a pool of their own.
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TStateMachineModule)

  // A module of the descriptor (none: no initial state).
  explicit TStateMachineModule(const TStateMachineModuleDescriptor *descriptor = nullptr);
  // States still stacked leave and are released.
  ~TStateMachineModule() override;

  // --- The stack, as states see it ---
  TModularUnitId GetUnitId() const override { return TModuleInstance::GetUnitId(); }
  evector<TModularUnitState *> &GetStates() override { return States; }
  // A state of the identifier from the state factory; null when it makes none.
  TModularUnitState *CreateState(std::uint16_t kind) override;
  // With the state service, its deletion queue. Without it the module keeps the state until its
  // next world-side entry (order processing, target-finding pass, after-load, activation,
  // shutdown, unit removal) returns as the outermost call, or until the module goes: a state may
  // end itself, or be ended by an event its own call sends to the unit, and still run.
  void ReleaseState(TModularUnitState *state) override;

  // --- Orders ---
  // The current order while one is held, else the shared default order.
  const TUnitOrder *GetCurrentOrder() const override { return &GetOrder(); }
  const TStateMachineOrder &GetOrder() const;
  // SetOrder under the base unit's name.
  void GiveOrder(std::int32_t type, const Vector3 &position, TModularUnitId target,
                 const TOrderParams &params, std::int32_t mode) override {
    SetOrder(type, position, target, params, mode);
  }
  // ClearOrder under the base unit's name.
  void DropOrder() override { ClearOrder(); }
  // Holds the order under the next serial, stamped with the current simulation time; the states
  // see it at the next ProcessOrderChange.
  void SetOrder(std::int32_t type, const Vector3 &position, TModularUnitId target,
                const TOrderParams &params, std::int32_t mode);
  // Back to the default order, none held.
  void ClearOrder();
  // While the held order's serial (0 without order) differs from the last processed one, offers
  // it to the states from the top down until one's Execute answers true.
  void ProcessOrderChange();
  // The held order is offered again at the next ProcessOrderChange; nothing without order.
  void ReprocessOrder();

  // --- Events ---
  // Offers the event to the states from the top down; true when one handled it.
  bool DispatchEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) override;

  // --- Stack operations ---
  // The top state; null for an empty stack.
  TModularUnitState *GetCurrentState() const;
  void PushState(TModularUnitState *state);
  // Pushes a state of the identifier; answers it (null, nothing pushed, when none is made).
  TModularUnitState *PushNewState(std::uint16_t id);
  // The top state leaves and is released; the state takes its place.
  void ReplaceTopState(TModularUnitState *state);
  // States leave and are released from the top down to and including the state.
  void PopStatesUntil(TModularUnitState *state);
  // PopStatesUntil, then the new top (if any) resumes with the state.
  void PopStatesUntilAndResume(TModularUnitState *state);
  // The state's index; the count when absent.
  std::uint32_t IndexOfState(const TModularUnitState *state) const;
  // Clears Started; every state leaves and is released from the top down.
  void ShutdownStates();
  // The 4-byte stack index of the state (the count when absent).
  void WriteStateReference(const TModularUnitState *state, TStream &stream);
  // The state at the index read; null outside the stack.
  TModularUnitState *ReadStateReference(TStream &stream);
  // Sets Started, pushes the pending initial state and enters it.
  void EnterInitialState();

  // --- Listeners and passes ---
  void AddMessageListener() { ++MessageListeners; }
  void RemoveMessageListener() { --MessageListeners; }
  std::int32_t GetMessageListeners() const { return MessageListeners; }
  // Every state's OnTargetFinderDone, bottom first.
  void OnTargetFinderPass();
  // For a module loaded from a save (LoadedPending): every state reconnects its signals, then
  // LoadedPending is cleared. Nothing for any other module, so a second call changes nothing.
  void AfterLoadStates();

  std::uint8_t GetFlags() const { return Flags; }
  bool HasFlag(std::uint8_t flag) const { return (Flags & flag) != 0; }
  std::int32_t GetLastProcessedSerial() const { return LastProcessedSerial; }
  std::int32_t GetNextOrderSerial() const { return NextOrderSerial; }
  std::int32_t GetPendingInitialState() const { return PendingInitialState; }

  // --- Module hooks ---
  // Base, then the initial state is prepared for the first activation.
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;
  // Enters the initial state on the first activation of a module not loaded from a save.
  void OnAddedToWorld(TModuleActivationContext &context) override;
  // Unless loading: a killed owner's states shut down; the order is dropped.
  void OnRemovedFromWorld(TModuleActivationContext &context) override;
  void DetachOwner() override;
  // States hear of the removal while they listen; a kill of the owner marks it; a kill or
  // removal of the order's target drops the order.
  void OnKillableRemoved(std::int32_t unit, std::int32_t messageType) override;

  // --- Saves ---
  // Stream form: state count, identifiers, a version-3 physical writer, per state its physical
  // chunk then its raw record, then the Started, HasInitialState and HasOrder bytes.
  void FillState(TStream &stream) override;
  void LoadState(TStream &stream) override { LoadStack(stream); }
  // The stream form's mirror into an empty stack; false, the stack left empty, for damaged bytes
  // (a count beyond the bytes left, an identifier the factory cannot make, a short record, a
  // state whose word is marked ended or names another identifier than its entry in the list).
  bool LoadStack(TStream &stream);
  // Chunk, physical and checksum forms: the order record (in a nested chunk), then the last
  // processed and next serials, the pending initial state and the listener count. Loads set
  // LoadedPending; a short chunk leaves the fields unchanged.
  void FillCrcState(TCrcSaveWriter &writer, TSaveLoadContext *context) override;
  void FillState(TChunkSaveWriter &writer, TSaveLoadContext *context) override;
  void LoadState(TChunkSaveReader &reader, TSaveLoadContext *context) override;
  void FillState(TPhysicalSaveWriter &writer, TSaveLoadContext *context) override;
  void LoadState(TPhysicalSaveReader &reader, TSaveLoadContext *context) override;

private:
  class TStateCall;
  const TStateMachineModuleDescriptor *GetStateMachineDescriptor() const;
  void DeleteEndedStates();
  void Release(TModularUnitState *state);
  void PopTop();
  void WriteFields(TSaveWriter &writer) const;
  bool ReadFields(TChunkSaveReader &reader);

  TStateMachineOrder CurrentOrder;
  std::int32_t LastProcessedSerial = 0;
  std::int32_t NextOrderSerial = 1;
  evector<TModularUnitState *> States;
  std::int32_t PendingInitialState = 0;
  std::uint8_t Flags = 0;
  std::int32_t MessageListeners = 0;
  // Calls of the module into its states now running (nested ones included).
  std::uint32_t CallDepth = 0;
  // States ended without a state service, waiting for deletion.
  evector<TModularUnitState *> EndedStates;
};

// The unit's state machine module; null for no unit, no module or a machine of another kind.
TStateMachineModule *GetStateMachineModule(const TBaseUnite *unit);

} // namespace Qelvane::IA
