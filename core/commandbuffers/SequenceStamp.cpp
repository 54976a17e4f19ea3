#include "core/commandbuffers/SequenceStamp.h"

#include "core/commandbuffers/TheadLocalSoftwareCommandBufferSystemData.h"
#include "core/runtime/Exception.h"

namespace Qelvane {

void StampDeferredCall(TAbstractDeferredCall &call) {
  if (!call.SequenceStamp.empty()) {
    return;
  }
  TDeferredCallEvaluationContext *context = GetThreadCommandBufferData()->CurrentContext;
  if (context == nullptr) {
    // Without a context the order of these calls would depend on timing: a caller pushing into an
    // ordered port from outside an evaluation must install a root context first.
    throw EException("StampDeferredCall: no evaluation context on this thread");
  }
  if (context->Call != nullptr) {
    call.SequenceStamp = context->Call->SequenceStamp;
  }
  call.SequenceStamp.push_back(context->PushCounter++);
}

int CompareSequenceStamps(const TSequenceStamp &a, const TSequenceStamp &b) {
  const std::uint32_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::uint32_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) {
      return a[i] < b[i] ? -1 : 1;
    }
  }
  if (a.size() == b.size()) {
    return 0;
  }
  return a.size() < b.size() ? -1 : 1;
}

} // namespace Qelvane
