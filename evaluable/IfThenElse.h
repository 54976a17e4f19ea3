// The data side's conditional "TIfThenElse" (condition, then-value, else-value). A constant
// condition is decided while typing: the call types to the chosen branch and no conditional node
// exists. Any other condition types to the registry's "ifte" node (TypedIfThenElse.h).
#pragma once

#include "evaluable/Intrinsic.h"

namespace Qelvane::Evaluable {

class TIfThenElse final : public TTernaryIntrinsic {
  QEL_DECLARE_CLASS(TIfThenElse, TTernaryIntrinsic)

  // The chosen branch for a constant condition, else the "ifte" overload; throws
  // EStatificationException unless there are three arguments.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;
};

} // namespace Qelvane::Evaluable
