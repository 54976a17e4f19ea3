// The signal pack of a production request: its items produced or cancelled, and its end.
// Listeners disconnect themselves when they die.
#pragma once

#include "ia/data/PackSignauxEmitterPack.h"

namespace Qelvane::IA {

class TProductionRequest;

enum class EPackSignaux_ProductionRequest : std::uint32_t {
  ItemProducted,
  ItemCanceled,
  RequestTerminated,
};

class TPackSignaux_ProductionRequest_Listener
    : public IPackSignaux_Base_Listener_With_Auto_Disconnect {
public:
  virtual void On_Signal_Item_Producted(TProductionRequest *) {}
  virtual void On_Signal_Item_Canceled(TProductionRequest *) {}
  virtual void On_Signal_Request_Terminated(TProductionRequest *) {}
};

using TPackSignaux_ProductionRequest_Manager = TPackSignaux_EmitterManager<
    EPackSignaux_ProductionRequest, TPackSignaux_ProductionRequest_Listener, 1, TProductionRequest,
    &TPackSignaux_ProductionRequest_Listener::On_Signal_Item_Producted,
    &TPackSignaux_ProductionRequest_Listener::On_Signal_Item_Canceled,
    &TPackSignaux_ProductionRequest_Listener::On_Signal_Request_Terminated>;

} // namespace Qelvane::IA
