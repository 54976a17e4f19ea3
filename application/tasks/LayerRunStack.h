// The layers running on the main thread, innermost last, each with the completion port that
// work pushed from inside the layer can join. The port is made on first request and closed
// (waited for) when the layer's run ends, so work a layer starts is finished before the next
// layer runs. Only the main thread uses the stack; runs on other threads leave it alone.
#pragma once

#include "core/commandbuffers/SoftwareCommandBufferWritePort.h"
#include "core/memory/RefPtr.h"

#include <cstdint>

namespace Qelvane {

class TTaskLayer;

// Pushes the layer for the scope when on the main thread; on every exit path, exceptions
// included, closes the port made for it (if any) and pops it.
class TLayerRunScope {
public:
  explicit TLayerRunScope(TTaskLayer *layer);
  ~TLayerRunScope();
  TLayerRunScope(const TLayerRunScope &) = delete;
  TLayerRunScope &operator=(const TLayerRunScope &) = delete;

private:
  bool Pushed = false;
};

// The write port of the innermost layer running on the main thread, made on first request: an
// auto-releasing completion port of the multi-threaded evaluator for this thread, labelled with
// the layer's name. Null off the main thread, outside any layer run, or without the evaluator.
TSoftwareCommandBufferWritePort *GetCurrentLayerCompletionPort();
// Layers on the stack.
std::uint32_t GetLayerRunDepth();
// The innermost running layer, or null.
TTaskLayer *GetCurrentRunningLayer();

} // namespace Qelvane
