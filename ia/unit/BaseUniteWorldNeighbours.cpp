#include "ia/unit/BaseUniteWorldNeighbours.h"

#include "ia/Team.h"
#include "ia/data/PackSignauxBufferisation.h"
#include "ia/states/StateMachinePass.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/ModularUnitDescriptor.h"
#include "ia/settlement/SimulationMessages.h"
#include "ia/unit/BaseUnite.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/ModularUnitIdAllocatorBank.h"
#include "ia/unit/UnitCreation.h"
#include "ia/unit/UnitCreationParameters.h"

#include <cstring>

namespace Qelvane::IA {

TModularUnitInstance *TBaseUniteWorldNeighbours::Resolve(TModularUnitId unit) {
  const TModularUnitIdAllocatorBank *bank = TModularUnitIdAllocatorBank::GetInstance();
  return bank != nullptr && unit.IsValid() ? bank->Resolve(unit) : nullptr;
}

TBaseUnite *TBaseUniteWorldNeighbours::ResolveBase(TModularUnitId unit) {
  return dynamic_cast<TBaseUnite *>(Resolve(unit));
}

void TBaseUniteWorldNeighbours::CreateUnit(const TIACreateUniteMessage &message) {
  Note("Unit.Create");
  if (message.Descriptor == nullptr) {
    return;
  }
  auto &kind = const_cast<TModularUnitDescriptor &>(*message.Descriptor);
  TModularUnitDynamicParameters request;
  request.CreationKind = kCreationKindSpawned;
  request.Team = message.Team;
  for (int i = 0; i < 3; ++i) {
    request.Position[i] = message.Position[i];
  }
  request.Direction[1] = 1.0f;
  TUnitCreationParameters params;
  TModularUnitId handle = message.Unit;
  TModularUnitInstance *made =
      handle.IsValid() ? IA::CreateUnit(request, params, kind, handle, kUnitCreationNetworkable, false)
                       : CreateUnitWithNewHandle(request, params, kind, kUnitCreationNetworkable);
  auto *unit = dynamic_cast<TBaseUnite *>(made);
  if (unit == nullptr) {
    return;
  }
  const auto *descriptor = dynamic_cast<const TUniteDescriptor *>(message.Descriptor);
  const Vector3 position{message.Position[0], message.Position[1], message.Position[2]};
  unit->InitFlag(descriptor);
  unit->InitForSave(message.Team, descriptor, position, 0.0f, 0.0f, 0.0f, nullptr, &request);
  unit->Init(nullptr, false, &request);
  unit->PostInit(&request);
  unit->CreateStateMachine(&request);
  unit->SetInitDone();
  unit->OnCreationMessage();
  if (message.AddToWorld) {
    unit->AddToWorld(TModularUnitInstance::kInitialReason);
  }
}

bool TBaseUniteWorldNeighbours::IsUnitAlive(TModularUnitId unit) {
  TModularUnitInstance *object = Resolve(unit);
  return object != nullptr && object->IsAlive();
}

bool TBaseUniteWorldNeighbours::IsUnitInWorld(TModularUnitId unit) {
  TModularUnitInstance *object = Resolve(unit);
  return object != nullptr && object->IsInWorld();
}

void TBaseUniteWorldNeighbours::AddUnitToWorld(TModularUnitId unit, std::int32_t mode) {
  Note("Unit.AddToWorld");
  if (TModularUnitInstance *object = Resolve(unit)) {
    if (!object->IsInWorld()) {
      object->AddToWorld(mode);
    }
  }
}

void TBaseUniteWorldNeighbours::RemoveUnitFromWorld(TModularUnitId unit, std::int32_t mode) {
  Note("Unit.RemoveFromWorld");
  if (TModularUnitInstance *object = Resolve(unit)) {
    if (object->IsInWorld()) {
      object->RemoveFromWorld(mode);
    }
  }
}

void TBaseUniteWorldNeighbours::KillUnitGameplay(TModularUnitId unit, std::int32_t reason) {
  Note("Unit.KillGameplay");
  TBaseUnite *object = ResolveBase(unit);
  if (object == nullptr) {
    return;
  }
  object->SpawnSuccessor(reason);
  object->OnUnitMessage(true);
  Reasons.push_back({unit, reason});
}

void TBaseUniteWorldNeighbours::VirtualKillUnit(TModularUnitId unit) {
  Note("Unit.VirtualKill");
  std::int32_t reason = 0;
  for (std::uint32_t i = 0; i < Reasons.size(); ++i) {
    if (Reasons[i].first == unit) {
      reason = Reasons[i].second;
      Reasons.EraseAt(i);
      break;
    }
  }
  if (TBaseUnite *object = ResolveBase(unit)) {
    if (!object->IsKillRequested()) {
      object->DoGameplayKill(reason);
    }
  }
}

void TBaseUniteWorldNeighbours::MarkUnitKilled(TModularUnitId unit) {
  Note("Unit.MarkKilled");
  TModularUnitInstance *object = Resolve(unit);
  if (object == nullptr || !object->IsAlive()) {
    return;
  }
  // A unit whose gameplay kill ran already left its side then.
  auto *base = dynamic_cast<TBaseUnite *>(object);
  if (base != nullptr && !base->IsKillRequested()) {
    base->OnUnitMessage(true);
  }
  // Holders drop the unit, then its functional kill runs; the object stays until its remains go.
  object->Kill();
}

void TBaseUniteWorldNeighbours::DiscardUnit(TModularUnitId unit) {
  Note("Unit.Discard");
  ReleaseUnitRemains(unit);
}

void TBaseUniteWorldNeighbours::ReleaseUnitRemains(TModularUnitId unit) {
  Note("Unit.ReleaseRemains");
  if (TModularUnitInstance *object = Resolve(unit)) {
    DestroyCreatedUnit(object);
  }
}

std::int32_t TBaseUniteWorldNeighbours::GetUnitTeamNumber(TModularUnitId unit) {
  if (TBaseUnite *object = ResolveBase(unit)) {
    return object->GetTeam() != nullptr ? object->GetTeam()->GetTeamNumber()
                                        : object->GetTeamNumber();
  }
  TModularUnitInstance *object = Resolve(unit);
  return object != nullptr ? object->GetTeamNumber() : -1;
}

void TBaseUniteWorldNeighbours::SetUnitTeam(TModularUnitId unit, TTeam *team) {
  Note("Unit.SetTeam");
  TModularUnitInstance *object = Resolve(unit);
  if (object == nullptr) {
    return;
  }
  if (auto *base = dynamic_cast<TBaseUnite *>(object)) {
    base->SetTeam(team);
  }
  if (team != nullptr) {
    object->SetTeamNumber(team->GetTeamNumber());
  }
}

void TBaseUniteWorldNeighbours::RunUpdaterPass(const char *pass) {
  TWorldNeighbours::RunUpdaterPass(pass);
  if (std::strcmp(pass, "Updater.StateMachinePass") != 0) {
    return;
  }
  RunStateMachinePass();
}

void TBaseUniteWorldNeighbours::FlushSignals() {
  TWorldNeighbours::FlushSignals();
  if (TPack_Signaux_Bufferisation *scope = TPack_Signaux_Bufferisation::GetInstance()) {
    scope->Flush();
  }
}

} // namespace Qelvane::IA
