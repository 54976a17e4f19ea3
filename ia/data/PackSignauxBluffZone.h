// The signal pack of a bluff zone: one auto-disconnecting signal, delivered to the native
// listeners and then to the script side ("Signal_BluffZoneStateChanged"), in that order.
#pragma once

#include "ia/data/PackSignaux.h"

namespace Qelvane::IA {

class TBluffZone;

enum class EPackSignaux_BluffZone : std::uint32_t { StateChanged };

class TPackSignaux_BluffZone_Listener : public IPackSignaux_Base_Listener_With_Auto_Disconnect {
public:
  virtual void On_Signal_BluffZoneStateChanged(TBluffZone *) {}
};

class TPackSignaux_BluffZone_Manager
    : public TPackSignaux_Base_Manager<EPackSignaux_BluffZone, 1, TPackSignaux_BluffZone_Listener,
                                       1> {
public:
  // Delivers to the native listeners, then hands the signal to OnEmitted.
  void Emit(EPackSignaux_BluffZone signal, TBluffZone *zone) {
    DeliverToListeners(signal, [zone](TPackSignaux_BluffZone_Listener *listener) {
      listener->On_Signal_BluffZoneStateChanged(zone);
    });
    OnEmitted(signal, zone);
  }

protected:
  // The script side's hook; empty in the native manager.
  virtual void OnEmitted(EPackSignaux_BluffZone, TBluffZone *) {}
};

} // namespace Qelvane::IA
