#include "ia/unit/ModularUnitState.h"

#include "core/files/Stream.h"
#include "ia/GameType.h"
#include "ia/save/ChunkSaveReader.h"
#include "ia/save/ChunkSaveWriter.h"
#include "ia/save/PhysicalSaveReader.h"
#include "ia/save/PhysicalSaveWriter.h"
#include "ia/unit/StateMachineService.h"

namespace Qelvane::IA {

void IUnitStateStack::ReleaseState(TModularUnitState *state) {
  if (StateMachine::TStateMachineService *service =
          StateMachine::TStateMachineService::GetInstance()) {
    service->QueueForDeletion(state);
  } else {
    delete state;
  }
}

TModularUnitState::TModularUnitState(IUnitStateStack *module)
    : Module(module), UnitId(module != nullptr ? module->GetUnitId() : TModularUnitId()) {}

void TModularUnitState::LoadState(TChunkSaveReader &reader) { TChunkSaveReader own(reader); }

void TModularUnitState::FillState(TChunkSaveWriter &writer) { TChunkSaveWriter own(writer); }

void TModularUnitState::LoadState(TPhysicalSaveReader &reader) { TChunkSaveReader own(reader); }

void TModularUnitState::FillState(TPhysicalSaveWriter &writer) { TChunkSaveWriter own(writer); }

void TModularUnitState::FillState(TStream &stream) { stream.Write(&Word, sizeof(Word)); }

void TModularUnitState::LoadState(TStream &stream) {
  std::uint16_t word = 0;
  int status = 0;
  if (stream.ReadWithStatus(&word, sizeof(word), status) == sizeof(word)) {
    Word = word;
  }
}

void TModularUnitState::Terminate() {
  OnLeave();
  Word |= kEndedBit;
}

std::int32_t TModularUnitState::IndexInStack() const {
  if (Module == nullptr) {
    return -1;
  }
  const evector<TModularUnitState *> &states = Module->GetStates();
  for (std::uint32_t i = 0; i < states.size(); ++i) {
    if (states[i] == this) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void TModularUnitState::PopFrom(std::uint32_t index) {
  // This state may be among the released ones: only the module is used once they go.
  IUnitStateStack *module = Module;
  evector<TModularUnitState *> &states = module->GetStates();
  while (states.size() > index) {
    TModularUnitState *top = states.back();
    states.pop_back();
    top->Terminate();
    module->ReleaseState(top);
  }
}

std::uint32_t TModularUnitState::Finish() {
  if (IsEnded()) {
    return kEndedBit;
  }
  const std::int32_t index = IndexInStack();
  if (index < 0) {
    return 0;
  }
  PopFrom(static_cast<std::uint32_t>(index));
  evector<TModularUnitState *> &states = Module->GetStates();
  if (!states.empty()) {
    states.back()->OnResume(this);
  }
  return 0;
}

void TModularUnitState::ReplaceBy(std::uint16_t kind) {
  if (Module == nullptr || !IsKordane()) {
    return;
  }
  TModularUnitState *made = Module->CreateState(kind);
  if (made == nullptr) {
    return;
  }
  IUnitStateStack *module = Module;
  evector<TModularUnitState *> &states = module->GetStates();
  if (!states.empty()) {
    TModularUnitState *top = states.back();
    states.pop_back();
    top->Terminate();
    module->ReleaseState(top);
  }
  states.push_back(made);
}

TModularUnitState *TModularUnitState::PushState(std::uint16_t kind) {
  if (Module == nullptr) {
    return nullptr;
  }
  TModularUnitState *made = Module->CreateState(kind);
  if (made != nullptr) {
    Module->GetStates().push_back(made);
  }
  return made;
}

TModularUnitState *TModularUnitState::ReplaceByPush(std::uint16_t kind) {
  if (IsEnded()) {
    return nullptr;
  }
  const std::int32_t index = IndexInStack();
  IUnitStateStack *module = Module;
  if (index >= 0) {
    PopFrom(static_cast<std::uint32_t>(index));
  }
  // This state may be queued for deletion now: only the module is used.
  if (module == nullptr) {
    return nullptr;
  }
  TModularUnitState *made = module->CreateState(kind);
  if (made != nullptr) {
    module->GetStates().push_back(made);
  }
  return made;
}

TModularUnitState *TModularUnitState::ReplaceChildren(std::uint16_t kind) {
  if (IsEnded()) {
    return nullptr;
  }
  PopAbove();
  return PushState(kind);
}

bool TModularUnitState::HasStatesAbove() const {
  const std::int32_t index = IndexInStack();
  return index >= 0 && static_cast<std::uint32_t>(index) + 1 < Module->GetStates().size();
}

void TModularUnitState::PopAbove() {
  const std::int32_t index = IndexInStack();
  if (index >= 0) {
    PopFrom(static_cast<std::uint32_t>(index) + 1);
  }
}

void TModularUnitState::WriteStateRef(const TModularUnitState *state, IUnitStateStack &module,
                                      TStream &stream) {
  const evector<TModularUnitState *> &states = module.GetStates();
  std::int32_t index = static_cast<std::int32_t>(states.size());
  for (std::uint32_t i = 0; i < states.size(); ++i) {
    if (states[i] == state) {
      index = static_cast<std::int32_t>(i);
      break;
    }
  }
  stream.Write(&index, sizeof(index));
}

TModularUnitState *TModularUnitState::ReadStateRef(IUnitStateStack &module, TStream &stream) {
  std::int32_t index = 0;
  int status = 0;
  if (stream.ReadWithStatus(&index, sizeof(index), status) != sizeof(index)) {
    return nullptr;
  }
  const evector<TModularUnitState *> &states = module.GetStates();
  if (index < 0 || static_cast<std::uint32_t>(index) >= states.size()) {
    return nullptr;
  }
  return states[static_cast<std::uint32_t>(index)];
}

} // namespace Qelvane::IA
