// The data side's mesh table "TMeshTable": effect data choose one of a list of meshes by a
// numeric index, through the selections of the expression language. The meshes are reflected
// objects handed around as plain object pointers (type code 35, no reference taken): the data
// that names them keeps them alive. When every mesh expression is constant the selection folds the
// list once and varies as often as its index; otherwise it varies as often as the index or the
// most changing mesh expression.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "evaluable/Intrinsic.h"

namespace Qelvane::Evaluable {

class TMeshTable final : public TUnaryIntrinsic {
  QEL_DECLARE_CLASS(TMeshTable, TUnaryIntrinsic)
  // "Values" and "IndexBetween0AndCountMinusOne", in that order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The mesh selection on the one index argument (typed again as a float when it is not one);
  // throws EStatificationException for another argument count, an empty "Values" or a value that
  // does not type to an object pointer.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;

  // The mesh expressions, in order.
  // Releases the choices without recursion (TreeRelease.h).
  ~TMeshTable() override;

  evector<refptr<TEvaluable>> Values;
  // True: the index is a position in the list; false: a fraction of it.
  bool IndexBetween0AndCountMinusOne = false;
};

} // namespace Qelvane::Evaluable
