// The base of every state of a unit, company or group state machine. A state belongs to one state
// machine module, which keeps its states on a stack: the top state is current, those below are
// suspended and resume when the states above them end. The stack helpers here are what states
// call on their module; the module itself (its order record, its factory of state kinds, its
// event dispatch) belongs to the order state machines, which implement IUnitStateStack.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane {
class TStream;
class TKillable;
} // namespace Qelvane

namespace Qelvane::IA {

class TChunkSaveReader;
class TChunkSaveWriter;
class TPhysicalSaveReader;
class TPhysicalSaveWriter;
class TModularUnitState;
class TStateMachineEventParameters;

// The stack of a state machine module, as its states see it.
class IUnitStateStack {
public:
  virtual ~IUnitStateStack() = default;
  virtual TModularUnitId GetUnitId() const = 0;
  // Bottom first; the last entry is the current state.
  virtual evector<TModularUnitState *> &GetStates() = 0;
  // A new state of the kind; null when the factory makes none (outside the tactical game type).
  virtual TModularUnitState *CreateState(std::uint16_t kind) = 0;
  // Takes a state that has left the stack (terminated) and deletes it once no call can still run
  // inside it: by default through the state service's deletion queue, or at once without it.
  virtual void ReleaseState(TModularUnitState *state);
};

class TModularUnitState {
public:
  // Set in the 16-bit word of a state that was left for good.
  static constexpr std::uint16_t kEndedBit = 0x8000;
  static constexpr std::uint16_t kKindMask = 0x7FFF;

  // Belongs to the module; kind 0 and not ended until the derived state sets its kind.
  explicit TModularUnitState(IUnitStateStack *module);
  virtual ~TModularUnitState() = default;
  TModularUnitState(const TModularUnitState &) = delete;
  TModularUnitState &operator=(const TModularUnitState &) = delete;

  virtual void Initialise() {}
  // The state's own chunk, empty in the base.
  virtual void LoadState(TChunkSaveReader &reader);
  virtual void FillState(TChunkSaveWriter &writer);
  virtual void LoadState(TPhysicalSaveReader &reader);
  virtual void FillState(TPhysicalSaveWriter &writer);
  // The 16-bit word (kind and ended bit), 2 bytes.
  virtual void FillState(TStream &stream);
  virtual void LoadState(TStream &stream);
  virtual void ReconnectSignals() {}
  virtual bool IsIdle() const { return false; }
  // True when the state handled the event.
  virtual bool OnEvent(std::int32_t kind, const TStateMachineEventParameters *parameters) {
    (void)kind, (void)parameters;
    return false;
  }
  virtual void OnTargetFinderDone() {}
  virtual bool Execute() { return false; }
  virtual void OnEnter() {}
  virtual void OnLeave() {}
  virtual void OnResume(TModularUnitState *endedState) { (void)endedState; }
  virtual void OnTick() {}
  virtual void OnKillableRemoved(void *list, TKillable *item) { (void)list, (void)item; }
  // A unit left the game (messageType: the message that removed it); offered to every stacked
  // state while the module has message listeners.
  virtual void OnUnitRemoved(TModularUnitId unit, std::int32_t messageType) {
    (void)unit, (void)messageType;
  }

  // OnLeave, then the ended bit.
  void Terminate();
  // Pops this state and every state above it (each terminated and queued for deletion), then
  // resumes the new top. 0x8000 when already ended, else 0.
  std::uint32_t Finish();
  // A new state of the kind in place of the top state (terminated and queued); nothing made
  // outside the tactical game type.
  void ReplaceBy(std::uint16_t kind);
  // Pushes a new state of the kind; answers it (null when none was made).
  TModularUnitState *PushState(std::uint16_t kind);
  // Unless ended: pops this state and those above, then pushes a new state of the kind; answers
  // it (null when ended or when none was made).
  TModularUnitState *ReplaceByPush(std::uint16_t kind);
  // Pops every state above this one.
  void PopAbove();
  // Unless ended: pops every state above this one, then pushes a new state of the kind; answers
  // it (null when ended or when none was made).
  TModularUnitState *ReplaceChildren(std::uint16_t kind);
  // True when a state lies above this one on its module's stack.
  bool HasStatesAbove() const;

  TModularUnitId GetUnitId() const { return UnitId; }
  std::uint16_t GetKind() const { return Word & kKindMask; }
  bool IsEnded() const { return (Word & kEndedBit) != 0; }
  IUnitStateStack *GetModule() const { return Module; }
  // The index of the state in the module's stack (the stack size when absent).
  static void WriteStateRef(const TModularUnitState *state, IUnitStateStack &module,
                            TStream &stream);
  // The state at the index read; null for an index outside the stack.
  static TModularUnitState *ReadStateRef(IUnitStateStack &module, TStream &stream);

protected:
  void SetKind(std::uint16_t kind) { Word = (Word & kEndedBit) | (kind & kKindMask); }

private:
  std::int32_t IndexInStack() const;
  // Pops and terminates every state above index, queueing them for deletion.
  void PopFrom(std::uint32_t index);

  IUnitStateStack *Module;
  std::uint16_t Word = 0;
  TModularUnitId UnitId;
};

} // namespace Qelvane::IA
