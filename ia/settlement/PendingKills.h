// The kill stage of the end-of-tick loop over unit lives: the taken gameplay and logic kill
// messages are merged into at most one pending kill per unit before the world carries them out.
// A unit that a logic kill already finished earlier in the same end of tick is not killed again.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/ModularUnitId.h"
#include "ia/settlement/MessageBuffer.h"
#include "ia/settlement/SimulationMessages.h"

#include <cstdint>

namespace Qelvane::IA {

class TPendingKills {
public:
  struct TKill {
    TModularUnitId Unit;
    // The message's unit object, when it names one.
    TModularUnitInstance *UnitObject;
    bool Gameplay;
    std::int32_t Reason;
  };

  // Merges the gameplay kills, then the logic kills, each in queue order; the unit of a message is
  // its Unit handle (a message without a handle designates no unit and is dropped). A message for a unit already finished is dropped; for a unit with a pending
  // kill, it replaces that kill only when both are gameplay kills and the pending one's reason is
  // greater than or equal to its own; otherwise it is dropped.
  void Merge(const TMessageBufferImpl<TIAKillGameplayMessage> &gameplay,
             const TMessageBufferImpl<TIAKillLogicMessage> &logic);
  // Records that a logic kill finished the unit (for the rest of this end of tick).
  void MarkFinished(TModularUnitId unit) { Finished.push_back(unit); }
  // The pending kills, in the order their units were first met.
  const evector<TKill> &GetKills() const { return Kills; }
  // The units finished by a logic kill, in the order they were finished.
  const evector<TModularUnitId> &GetFinished() const { return Finished; }
  // Forgets the pending kills (after they were carried out); finished units stay known.
  void ClearKills() { Kills.Clear(); }

private:
  void Offer(const TKill &kill);
  bool IsFinished(TModularUnitId unit) const;

  evector<TKill> Kills;
  evector<TModularUnitId> Finished;
};

} // namespace Qelvane::IA
