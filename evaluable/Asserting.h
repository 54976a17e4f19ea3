// The data side's assertion intrinsic "TAsserting" (message, value, and one or two more
// arguments): it leaves no node in the typed tree and types to its second argument. Run-time
// checks are the named "asserting" overloads (TypedAsserting.h).
#pragma once

#include "evaluable/Intrinsic.h"

namespace Qelvane::Evaluable {

class TAsserting final : public TIntrinsic {
  QEL_DECLARE_CLASS(TAsserting, TIntrinsic)

  // The typed second argument; throws EStatificationException unless there are three or four.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;
};

} // namespace Qelvane::Evaluable
