#include "core/commandbuffers/DeferredCallStack.h"

#include <exception>

namespace Qelvane {

void ExecuteAndDestroyAll(TDeferredCallStack &stack) {
  TDeferredCallStack taken;
  stack.TakeAll(taken);
  // The taken stack holds the newest call first; turning it over gives posting order.
  TDeferredCallStack inPostingOrder;
  while (TAbstractDeferredCall *call = taken.PopSingleOwnerRaw()) {
    inPostingOrder.PushSingleOwnerRaw(call);
  }
  // One failing call must not strand the calls taken after it: they still run (and are deleted),
  // and the first failure reaches the caller once everything taken is done.
  std::exception_ptr firstFailure;
  TDeferredCallHolder holder;
  while (inPostingOrder.PopSingleOwner(holder)) {
    try {
      holder->EvalNow(nullptr);
    } catch (...) {
      if (!firstFailure) {
        firstFailure = std::current_exception();
      }
    }
    holder.reset();
  }
  if (firstFailure) {
    std::rethrow_exception(firstFailure);
  }
}

} // namespace Qelvane
