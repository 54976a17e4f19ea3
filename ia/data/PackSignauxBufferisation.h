// The signal-buffering scope of the simulation. Emitting a signal in the middle of a world update
// is dangerous: a listener may kill units, give orders or disconnect listeners while the updater
// still walks them. While a scope exists, unit, gameplay and team signal emissions, unit kills,
// functional kills and the deletion of unit signal managers are recorded instead of performed;
// Flush performs them at a safe point of the tick and repeats until nothing new was recorded.
// Outside any scope every emitter acts at once. Scopes may nest: the innermost is current, and
// destroying it makes the outer one current again (its later emissions stay deferred).
#pragma once

#include "core/runtime/Vector.h"
#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/data/PackSignauxTeam.h"

#include <cstdint>

namespace Qelvane {
class TKillable;
}

namespace Qelvane::IA {

class TBaseUnite;

class TPack_Signaux_Bufferisation {
public:
  // Unit signal numbers a record may carry; others are dropped at dispatch.
  static constexpr std::uint32_t kFirstUnitSignal = 1;
  static constexpr std::uint32_t kLastUnitSignal = 16;
  static constexpr std::uint32_t kLastGameplaySignal = 8;
  static constexpr std::uint32_t kLastTeamSignal = 5;

  // Becomes the current scope (the previous one is restored when this one ends).
  TPack_Signaux_Bufferisation();
  // Flushes, then makes the outer scope (or none) current again.
  ~TPack_Signaux_Bufferisation();
  TPack_Signaux_Bufferisation(const TPack_Signaux_Bufferisation &) = delete;
  TPack_Signaux_Bufferisation &operator=(const TPack_Signaux_Bufferisation &) = delete;

  // The current scope; null when none is open.
  static TPack_Signaux_Bufferisation *GetInstance() { return Current; }

  // Records a unit signal unless an identical record is pending. Off the simulation thread the
  // signal is carried to the simulation thread's next tick and emitted anew there (into the scope
  // current then, or at once); it is dropped when no queue to that thread exists.
  void QueueUnitSignal(TPackSignaux_BaseUnite_Manager_CPP *manager, EPackSignaux_BaseUnite signal,
                       TModularUnitInstance *unit, bool flag, TAbstractSaveable *second,
                       TAbstractSaveable *third);
  // Records a gameplay-unit signal with all its arguments (no deduplication); same thread rule.
  void QueueGameplaySignal(TPackSignaux_GameplayUnite_Manager *manager,
                           EPackSignaux_GameplayUnite signal, TModularUnitInstance *first,
                           TModularUnitInstance *second, std::uint8_t byteArgument, bool flag);
  // Records a team signal (no deduplication); same thread rule.
  void QueueTeamSignal(TPackSignaux_Team_Manager *manager, EPackSignaux_Team signal, TTeam *team);
  // Records a kill unless the unit's kill or functional kill is being performed.
  void QueueKill(TBaseUnite *unit, std::int32_t argument);
  // Records a functional kill unless that object's is being performed.
  void QueueFunctionalKill(TKillable *object);
  // Takes a unit signal manager to delete at the end of a flush.
  void DeleteLater(TPackSignaux_BaseUnite_Manager_CPP *manager);
  // Performs everything recorded, repeating until nothing new was recorded.
  void Flush();
  // True when a signal record waits.
  bool HasPendingSignals() const;

private:
  struct TBufferedUnitSignal {
    TPackSignaux_BaseUnite_Manager_CPP *Manager;
    TModularUnitInstance *Unit;
    TAbstractSaveable *Second;
    TAbstractSaveable *Third;
    // Low 7 bits the signal number, bit 7 the emission flag.
    std::uint8_t SignalAndFlag;
  };
  struct TBufferedGameplaySignal {
    TPackSignaux_GameplayUnite_Manager *Manager;
    TModularUnitInstance *First;
    TModularUnitInstance *Second;
    std::uint8_t SignalAndFlag;
    std::uint8_t ByteArgument;
  };
  struct TBufferedTeamSignal {
    TPackSignaux_Team_Manager *Manager;
    TTeam *Team;
    std::uint8_t Signal;
  };
  struct TKillRequest {
    TBaseUnite *Unit;
    std::int32_t Argument;
  };

  void DispatchSignals();

  static TPack_Signaux_Bufferisation *Current;
  TPack_Signaux_Bufferisation *Outer;
  evector<TBufferedUnitSignal> UnitSignals;
  evector<TBufferedGameplaySignal> GameplaySignals;
  evector<TBufferedTeamSignal> TeamSignals;
  evector<TPackSignaux_BaseUnite_Manager_CPP *> PendingDeletes;
  evector<TKillRequest> PendingKills;
  evector<TKillRequest> KillsInProgress;
  evector<TKillable *> PendingFunctionalKills;
  evector<TKillable *> FunctionalKillsInProgress;
};

// The emitters every signal source uses: through the current scope when one is open, at once
// otherwise. A null manager emits nothing.
void EmitUnitSignal(TPackSignaux_BaseUnite_Manager_CPP *manager, EPackSignaux_BaseUnite signal,
                    TModularUnitInstance *unit, TAbstractSaveable *second = nullptr,
                    TAbstractSaveable *third = nullptr, bool flag = false);
// A gameplay signal carries, besides the emitting unit, a second unit, a byte and a flag, kept
// through the scope and across threads.
void EmitGameplaySignal(TPackSignaux_GameplayUnite_Manager *manager,
                        EPackSignaux_GameplayUnite signal, TModularUnitInstance *unit,
                        TModularUnitInstance *second = nullptr, std::uint8_t byteArgument = 0,
                        bool flag = false);
void EmitTeamSignal(TPackSignaux_Team_Manager *manager, EPackSignaux_Team signal, TTeam *team);

} // namespace Qelvane::IA
