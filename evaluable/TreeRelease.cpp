#include "evaluable/TreeRelease.h"

#include "core/runtime/Vector.h"

namespace Qelvane::Evaluable {

namespace {

// The queue of the release running on this thread; null while none runs.
constinit thread_local evector<refptr<RTTI::TBaseClass>> *PendingTreeReferences = nullptr;

} // namespace

void ReleaseTreeReference(refptr<RTTI::TBaseClass> reference) {
  if (PendingTreeReferences != nullptr) {
    PendingTreeReferences->push_back(std::move(reference));
    return;
  }
  evector<refptr<RTTI::TBaseClass>> pending;
  PendingTreeReferences = &pending;
  reference = nullptr;
  while (!pending.empty()) {
    refptr<RTTI::TBaseClass> next(std::move(pending.back()));
    pending.pop_back();
    next = nullptr;
  }
  PendingTreeReferences = nullptr;
}

} // namespace Qelvane::Evaluable
