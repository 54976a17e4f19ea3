// The data side's selection "TSelect": an index expression picks one of the expressions of
// "Values" (a fraction of the list, or a position when "IndexBetween0AndCountMinusOne" is set).
// Typing it builds a typed selection (TypedSelect.h) of the value type the choices share: the
// constant-folded one when every choice is constant, whatever the index.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "evaluable/Intrinsic.h"

namespace Qelvane::Evaluable {

class TSelect final : public TUnaryIntrinsic {
  QEL_DECLARE_CLASS(TSelect, TUnaryIntrinsic)
  // "Values" and "IndexBetween0AndCountMinusOne".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The typed selection of the one argument; throws EStatificationException for another
  // argument count, no choice, choices without a common type (after showing the clash) or a type
  // without selections.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;

  // Releases the choices without recursion (TreeRelease.h).
  ~TSelect() override;

  evector<refptr<TEvaluable>> Values;
  bool IndexBetween0AndCountMinusOne = false;
};

} // namespace Qelvane::Evaluable
