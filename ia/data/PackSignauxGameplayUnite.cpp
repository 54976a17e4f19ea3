// The gameplay listener's entry for every signal: by default each signal goes on to its own
// handler with the emitting unit.
#include "ia/data/PackSignauxTeam.h"

#include <iterator>

namespace Qelvane::IA {

void TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite(
    EPackSignaux_GameplayUnite signal, const TGameplaySignalArguments &arguments) {
  static constexpr void (TPackSignaux_GameplayUnite_Listener::*kHandlers[])(
      TModularUnitInstance *) = {
      &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_0,
      &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_1,
      &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_2,
      &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_3,
      &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_4,
      &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_5,
      &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_6,
      &TPackSignaux_GameplayUnite_Listener::On_Signal_GameplayUnite_7,
      &TPackSignaux_GameplayUnite_Listener::On_Signal_Para_Landed};
  const auto index = static_cast<std::uint32_t>(signal);
  if (index < std::size(kHandlers)) {
    (this->*kHandlers[index])(arguments.First);
  }
}

} // namespace Qelvane::IA
