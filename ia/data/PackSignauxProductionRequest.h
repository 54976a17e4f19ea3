// The signal pack of a production request: its items produced or cancelled, and its end.
// Listeners disconnect themselves when they die.
#pragma once

#include "ia/data/PackSignaux.h"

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

class TPackSignaux_ProductionRequest_Manager
    : public TPackSignaux_Base_Manager<EPackSignaux_ProductionRequest, 3,
                                       TPackSignaux_ProductionRequest_Listener, 1> {
public:
  void Emit(EPackSignaux_ProductionRequest signal, TProductionRequest *request) {
    DeliverToListeners(signal, [&](TPackSignaux_ProductionRequest_Listener *listener) {
      switch (signal) {
      case EPackSignaux_ProductionRequest::ItemProducted:
        listener->On_Signal_Item_Producted(request);
        break;
      case EPackSignaux_ProductionRequest::ItemCanceled:
        listener->On_Signal_Item_Canceled(request);
        break;
      case EPackSignaux_ProductionRequest::RequestTerminated:
        listener->On_Signal_Request_Terminated(request);
        break;
      }
    });
  }
};

} // namespace Qelvane::IA
