#include "ia/save/SaveLoadContext.h"

namespace Qelvane::IA {

namespace {
// Saves and loads run on the simulation thread only.
TSaveLoadContext *CurrentSaveLoadContext = nullptr;
} // namespace

void TSaveLoadContextImpl::AddDeferredStateReference(void **address, const ISavedStateStack *stack,
                                                     std::uint32_t index) {
  DeferredStates.push_back({address, stack, index});
}

void TSaveLoadContextImpl::AddPostLoadFixUp(TPostLoadFixUp *fixUp) {
  FixUps.push_back(fixUp);
}

void TSaveLoadContextImpl::Resolve() {
  for (const TDeferredStateReference &reference : DeferredStates) {
    if (reference.Address != nullptr && reference.Stack != nullptr &&
        reference.Index < reference.Stack->GetSavedStateCount()) {
      *reference.Address = reference.Stack->GetSavedState(reference.Index);
    }
  }
  // A fix-up may register further fix-ups; they run too.
  for (std::uint32_t i = 0; i < FixUps.size(); ++i) {
    if (FixUps[i] != nullptr) {
      FixUps[i]->Resolve(*this);
    }
  }
}

TSaveLoadContext *GetCurrentSaveLoadContext() {
  return CurrentSaveLoadContext;
}

void SetCurrentSaveLoadContext(TSaveLoadContext *context) {
  CurrentSaveLoadContext = context;
}

void CreateSaveLoadContext() {
  CurrentSaveLoadContext = new TSaveLoadContextImpl();
}

void ClearSaveLoadContext() {
  TSaveLoadContext *context = CurrentSaveLoadContext;
  if (context == nullptr) {
    return;
  }
  if (auto *impl = dynamic_cast<TSaveLoadContextImpl *>(context)) {
    impl->Resolve();
  }
  delete context;
  CurrentSaveLoadContext = nullptr;
}

} // namespace Qelvane::IA
