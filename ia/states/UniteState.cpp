#include "ia/states/UniteState.h"

#include "core/files/Stream.h"
#include "ia/data/SaveReferences.h"
#include "ia/orders/OrderParams.h"
#include "ia/states/StateMachineModule.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/OrderType.h"

namespace Qelvane::IA {
namespace {

TBaseUnite *BaseUniteOf(TModularUnitId id) {
  return dynamic_cast<TBaseUnite *>(id.GetUnit());
}

} // namespace

TUniteState::TUniteState(IUnitStateStack *module)
    : TModularUnitState(module), Unit(BaseUniteOf(GetUnitId())) {}

void TUniteState::OnEnter() {
  Start();
  TModularUnitState::OnEnter();
}

void TUniteState::OnLeave() { Exited = 1; }

void TUniteState::OnResume(TModularUnitState *endedState) {
  OnOrderFinished();
  TModularUnitState::OnResume(endedState);
}

void TUniteState::FillState(TStream &stream) {
  TModularUnitState::FillState(stream);
  WriteUnitReference(Unit.Get(), stream);
}

void TUniteState::LoadState(TStream &stream) {
  TModularUnitState::LoadState(stream);
  ReadUnitReference(stream, Unit);
}

bool TUniteState::IsCurrent() const {
  IUnitStateStack *module = GetModule();
  return module != nullptr && !module->GetStates().empty() &&
         module->GetStates().back() == this;
}

TStateMachineModule *TUniteState::GetStateMachine() const {
  return dynamic_cast<TStateMachineModule *>(GetModule());
}

void TUniteState::OrderDone() {
  if (TBaseUnite *unit = Unit.Get()) {
    unit->SetCurrentOrder(TOrderType::DoNothing, Vector3{0.0f, 0.0f, 0.0f}, nullptr,
                          TOrderParams(), kOwnOrderMode);
  }
  Finish();
}

TUniteState *TUniteState::PushUnitState(std::uint16_t id) {
  TModularUnitState *made = PushState(id);
  if (made == nullptr) {
    OrderDone();
    return nullptr;
  }
  return dynamic_cast<TUniteState *>(made);
}

void TUniteState::WriteUnitReference(const TBaseUnite *unit, TStream &stream) {
  const std::int32_t reference = unit != nullptr ? GetUnitReferenceId(unit->GetId()) : 0;
  stream.Write(&reference, sizeof(reference));
}

bool TUniteState::ReadUnitReference(TStream &stream, TKillablePtr<TBaseUnite> &unit) {
  std::int32_t reference = 0;
  if (!ReadBytes(stream, &reference, sizeof(reference))) {
    return false;
  }
  unit = BaseUniteOf(ResolveUnitReferenceId(reference));
  return true;
}

bool TUniteState::ReadBytes(TStream &stream, void *data, std::uint32_t size) {
  int status = 0;
  return stream.ReadWithStatus(data, size, status) == size;
}

} // namespace Qelvane::IA
