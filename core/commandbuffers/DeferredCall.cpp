#include "core/commandbuffers/DeferredCall.h"

namespace Qelvane {

TAbstractDeferredCall::TAbstractDeferredCall(const char *) {}

TAbstractDeferredCall::~TAbstractDeferredCall() {
  // Long chains are deleted one link at a time rather than by nested destructor calls, so that
  // their length never matters to the stack.
  TAbstractDeferredCall *next = OnAfterEval;
  OnAfterEval = nullptr;
  while (next != nullptr) {
    TAbstractDeferredCall *after = next->OnAfterEval;
    next->OnAfterEval = nullptr;
    delete next;
    next = after;
  }
}

void AppendContinuation(TAbstractDeferredCall *call, TAbstractDeferredCall *next) {
  while (call->OnAfterEval != nullptr) {
    call = call->OnAfterEval;
  }
  call->OnAfterEval = next;
}

} // namespace Qelvane
