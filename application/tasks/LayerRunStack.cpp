#include "application/tasks/LayerRunStack.h"

#include "application/tasks/TaskLayer.h"
#include "core/commandbuffers/SoftwareCommandBufferCompletionPort.h"
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/platform/Thread.h"
#include "core/runtime/ThreadIdentity.h"

#include <vector>

namespace Qelvane {

namespace {

// The condition variable's warning period of a layer's port: a layer's work that takes longer
// than 30 s is reported as a likely hang.
constexpr std::uint32_t LayerRunStackPortWarningMs = 30000;

struct TLayerRunEntry {
  TTaskLayer *Layer;
  refptr<TSoftwareCommandBufferWritePort> Port;
};

// A standard vector: the stack outlives the engine heap at process exit.
std::vector<TLayerRunEntry> &LayerRunStackEntries() {
  static std::vector<TLayerRunEntry> entries;
  return entries;
}

bool LayerRunStackOnMainThread() {
  return Platform::CurrentThreadId() == GetMainThreadId();
}

} // namespace

TLayerRunScope::TLayerRunScope(TTaskLayer *layer) {
  if (LayerRunStackOnMainThread()) {
    LayerRunStackEntries().push_back({layer, nullptr});
    Pushed = true;
  }
}

TLayerRunScope::~TLayerRunScope() {
  if (!Pushed) {
    return;
  }
  std::vector<TLayerRunEntry> &entries = LayerRunStackEntries();
  refptr<TSoftwareCommandBufferWritePort> port = std::move(entries.back().Port);
  entries.pop_back();
  if (port) {
    port->GetCompletionPort()->Close(port);
  }
}

TSoftwareCommandBufferWritePort *GetCurrentLayerCompletionPort() {
  std::vector<TLayerRunEntry> &entries = LayerRunStackEntries();
  if (entries.empty() || !LayerRunStackOnMainThread()) {
    return nullptr;
  }
  TLayerRunEntry &top = entries.back();
  if (!top.Port) {
    TSoftwareCommandBufferEvaluator *evaluator = GetSCBEvaluator(true);
    if (evaluator == nullptr) {
      return nullptr;
    }
    CreateAutoSuicidePort(top.Port, evaluator, Platform::CurrentThreadId(),
                          top.Layer->GetName().c_str(), TDeferredCallHolder(), 0, false,
                          LayerRunStackPortWarningMs, 0, nullptr);
  }
  return top.Port.Get();
}

std::uint32_t GetLayerRunDepth() {
  return static_cast<std::uint32_t>(LayerRunStackEntries().size());
}

TTaskLayer *GetCurrentRunningLayer() {
  const std::vector<TLayerRunEntry> &entries = LayerRunStackEntries();
  return entries.empty() ? nullptr : entries.back().Layer;
}

} // namespace Qelvane
