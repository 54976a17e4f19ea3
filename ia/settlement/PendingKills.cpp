#include "ia/settlement/PendingKills.h"

namespace Qelvane::IA {

bool TPendingKills::IsFinished(TModularUnitId unit) const {
  for (TModularUnitId finished : Finished) {
    if (finished == unit) {
      return true;
    }
  }
  return false;
}

void TPendingKills::Offer(const TKill &kill) {
  if (!kill.Unit.IsValid() || IsFinished(kill.Unit)) {
    return;
  }
  for (TKill &pending : Kills) {
    if (pending.Unit == kill.Unit) {
      if (pending.Gameplay && kill.Gameplay && pending.Reason >= kill.Reason) {
        pending = kill;
      }
      return;
    }
  }
  Kills.push_back(kill);
}

void TPendingKills::Merge(const TMessageBufferImpl<TIAKillGameplayMessage> &gameplay,
                          const TMessageBufferImpl<TIAKillLogicMessage> &logic) {
  for (std::uint32_t i = 0; i < gameplay.GetCount(); ++i) {
    const TIAKillGameplayMessage &message = gameplay[i];
    Offer({message.Unit, message.UnitObject, true, message.Reason});
  }
  for (std::uint32_t i = 0; i < logic.GetCount(); ++i) {
    Offer({logic[i].Unit, logic[i].UnitObject, false, 0});
  }
}

} // namespace Qelvane::IA
