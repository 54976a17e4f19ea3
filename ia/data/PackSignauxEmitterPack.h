// The common shape of the packs whose every handler receives the emitting object: one handler
// per signal, in signal order, given to the manager as a list of member functions.
#pragma once

#include "ia/data/PackSignaux.h"

namespace Qelvane::IA {

template <class ESignal, class TListenerInterface, int Flavour, class TEmitter,
          void (TListenerInterface::*... Handlers)(TEmitter *)>
class TPackSignaux_EmitterManager
    : public TPackSignaux_Base_Manager<ESignal, sizeof...(Handlers), TListenerInterface, Flavour> {
public:
  // Delivers the signal to the listeners that want it, each through the signal's handler.
  void Emit(ESignal signal, TEmitter *emitter) {
    static constexpr void (TListenerInterface::*kHandlers[])(TEmitter *) = {Handlers...};
    const auto index = static_cast<std::uint32_t>(signal);
    if (index >= sizeof...(Handlers)) {
      return;
    }
    // The handler is chosen once, before delivery: the listeners' calls read no table.
    const auto handler = kHandlers[index];
    this->DeliverToListeners(signal, [emitter, handler](TListenerInterface *listener) {
      (listener->*handler)(emitter);
    });
  }
};

} // namespace Qelvane::IA
