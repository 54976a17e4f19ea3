#include "ia/data/PackSignauxBufferisation.h"

#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/memory/Killable.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/SimulationThreadCalls.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

constexpr std::uint8_t kBufferedSignalMask = 0x7F;
constexpr std::uint8_t kBufferedFlagBit = 0x80;

template <class T> bool BufferHolds(const evector<T> &items, const T &item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

} // namespace

TPack_Signaux_Bufferisation *TPack_Signaux_Bufferisation::Current = nullptr;

TPack_Signaux_Bufferisation::TPack_Signaux_Bufferisation() : Outer(Current) { Current = this; }

TPack_Signaux_Bufferisation::~TPack_Signaux_Bufferisation() {
  Flush();
  // Scopes end in reverse order of creation; should one outlive an inner scope's owner, only the
  // scope that is current hands over.
  if (Current == this) {
    Current = Outer;
  }
}

void TPack_Signaux_Bufferisation::QueueUnitSignal(TPackSignaux_BaseUnite_Manager_CPP *manager,
                                                  EPackSignaux_BaseUnite signal,
                                                  TModularUnitInstance *unit, bool flag,
                                                  TAbstractSaveable *second,
                                                  TAbstractSaveable *third) {
  // The queues belong to the simulation thread. A call from another thread is carried there and
  // emitted anew, into whichever scope is current then (this one is gone by that time).
  if (!IsOnSimulationThread()) {
    RunOnSimulationThread(CreateDeferredCall("EmitUnitSignal", &EmitUnitSignal, manager, signal,
                                             unit, second, third, flag));
    return;
  }
  const std::uint8_t code = static_cast<std::uint8_t>((static_cast<std::uint32_t>(signal) &
                                                       kBufferedSignalMask) |
                                                      (flag ? kBufferedFlagBit : 0));
  for (std::uint32_t i = UnitSignals.size(); i-- > 0;) {
    const TBufferedUnitSignal &record = UnitSignals[i];
    if (record.Manager == manager && record.SignalAndFlag == code && record.Unit == unit &&
        record.Second == second && record.Third == third) {
      return;
    }
  }
  UnitSignals.push_back({manager, unit, second, third, code});
}

void TPack_Signaux_Bufferisation::QueueGameplaySignal(TPackSignaux_GameplayUnite_Manager *manager,
                                                      EPackSignaux_GameplayUnite signal,
                                                      TModularUnitInstance *first,
                                                      TModularUnitInstance *second,
                                                      std::uint8_t byteArgument, bool flag) {
  if (!IsOnSimulationThread()) {
    RunOnSimulationThread(CreateDeferredCall("EmitGameplaySignal", &EmitGameplaySignal, manager,
                                             signal, first, second, byteArgument, flag));
    return;
  }
  const std::uint8_t code = static_cast<std::uint8_t>((static_cast<std::uint32_t>(signal) &
                                                       kBufferedSignalMask) |
                                                      (flag ? kBufferedFlagBit : 0));
  GameplaySignals.push_back({manager, first, second, code, byteArgument});
}

void TPack_Signaux_Bufferisation::QueueTeamSignal(TPackSignaux_Team_Manager *manager,
                                                  EPackSignaux_Team signal, TTeam *team) {
  if (!IsOnSimulationThread()) {
    RunOnSimulationThread(
        CreateDeferredCall("EmitTeamSignal", &EmitTeamSignal, manager, signal, team));
    return;
  }
  TeamSignals.push_back({manager, team, static_cast<std::uint8_t>(signal)});
}

void TPack_Signaux_Bufferisation::QueueKill(TBaseUnite *unit, std::int32_t argument) {
  for (const TKillRequest &request : KillsInProgress) {
    if (request.Unit == unit) {
      return;
    }
  }
  if (BufferHolds<TKillable *>(FunctionalKillsInProgress, unit)) {
    return;
  }
  PendingKills.push_back({unit, argument});
}

void TPack_Signaux_Bufferisation::QueueFunctionalKill(TKillable *object) {
  if (BufferHolds(FunctionalKillsInProgress, object)) {
    return;
  }
  PendingFunctionalKills.push_back(object);
}

void TPack_Signaux_Bufferisation::DeleteLater(TPackSignaux_BaseUnite_Manager_CPP *manager) {
  PendingDeletes.push_back(manager);
}

bool TPack_Signaux_Bufferisation::HasPendingSignals() const {
  return !UnitSignals.empty() || !GameplaySignals.empty() || !TeamSignals.empty();
}

void TPack_Signaux_Bufferisation::DispatchSignals() {
  evector<TBufferedUnitSignal> units;
  evector<TBufferedGameplaySignal> gameplay;
  evector<TBufferedTeamSignal> teams;
  units.Swap(UnitSignals);
  gameplay.Swap(GameplaySignals);
  teams.Swap(TeamSignals);
  for (const TBufferedUnitSignal &record : units) {
    const std::uint32_t signal = record.SignalAndFlag & kBufferedSignalMask;
    if (signal >= kFirstUnitSignal && signal <= kLastUnitSignal && record.Manager != nullptr) {
      record.Manager->Emit(static_cast<EPackSignaux_BaseUnite>(signal), record.Unit,
                           (record.SignalAndFlag & kBufferedFlagBit) != 0, record.Second, record.Third);
    }
  }
  for (const TBufferedGameplaySignal &record : gameplay) {
    const std::uint32_t signal = record.SignalAndFlag & kBufferedSignalMask;
    if (signal <= kLastGameplaySignal && record.Manager != nullptr) {
      record.Manager->Emit(static_cast<EPackSignaux_GameplayUnite>(signal), record.First,
                           record.Second, record.ByteArgument,
                           (record.SignalAndFlag & kBufferedFlagBit) != 0);
    }
  }
  for (const TBufferedTeamSignal &record : teams) {
    if (record.Signal <= kLastTeamSignal && record.Manager != nullptr) {
      record.Manager->Emit(static_cast<EPackSignaux_Team>(record.Signal), record.Team);
    }
  }
}

void TPack_Signaux_Bufferisation::Flush() {
  for (;;) {
    if (HasPendingSignals()) {
      DispatchSignals();
      continue;
    }
    if (!PendingKills.empty()) {
      KillsInProgress.Swap(PendingKills);
      for (const TKillRequest &request : KillsInProgress) {
        // The kill request marks the unit, so a second request for it finds it marked.
        if (!request.Unit->IsKillRequested()) {
          request.Unit->DoGameplayKill(request.Argument);
        }
      }
      KillsInProgress.Clear();
      continue;
    }
    if (!PendingFunctionalKills.empty()) {
      FunctionalKillsInProgress.Swap(PendingFunctionalKills);
      for (TKillable *object : FunctionalKillsInProgress) {
        if (object->IsAlive()) {
          object->Kill();
        }
      }
      FunctionalKillsInProgress.Clear();
      continue;
    }
    break;
  }
  evector<TPackSignaux_BaseUnite_Manager_CPP *> deletes;
  deletes.Swap(PendingDeletes);
  for (TPackSignaux_BaseUnite_Manager_CPP *manager : deletes) {
    delete manager;
  }
}

void EmitUnitSignal(TPackSignaux_BaseUnite_Manager_CPP *manager, EPackSignaux_BaseUnite signal,
                    TModularUnitInstance *unit, TAbstractSaveable *second,
                    TAbstractSaveable *third, bool flag) {
  if (manager == nullptr) {
    return;
  }
  if (TPack_Signaux_Bufferisation *scope = TPack_Signaux_Bufferisation::GetInstance()) {
    scope->QueueUnitSignal(manager, signal, unit, flag, second, third);
  } else {
    manager->Emit(signal, unit, flag, second, third);
  }
}

void EmitGameplaySignal(TPackSignaux_GameplayUnite_Manager *manager,
                        EPackSignaux_GameplayUnite signal, TModularUnitInstance *unit,
                        TModularUnitInstance *second, std::uint8_t byteArgument, bool flag) {
  if (manager == nullptr) {
    return;
  }
  if (TPack_Signaux_Bufferisation *scope = TPack_Signaux_Bufferisation::GetInstance()) {
    scope->QueueGameplaySignal(manager, signal, unit, second, byteArgument, flag);
  } else {
    manager->Emit(signal, unit, second, byteArgument, flag);
  }
}

void EmitTeamSignal(TPackSignaux_Team_Manager *manager, EPackSignaux_Team signal, TTeam *team) {
  if (manager == nullptr) {
    return;
  }
  if (TPack_Signaux_Bufferisation *scope = TPack_Signaux_Bufferisation::GetInstance()) {
    scope->QueueTeamSignal(manager, signal, team);
  } else {
    manager->Emit(signal, team);
  }
}

} // namespace Qelvane::IA
