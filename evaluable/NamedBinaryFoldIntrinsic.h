// The data side's folding intrinsic: applies the binary operation "Operator" to two or more
// arguments from left to right ((a + b) + c ...). While it builds the chain it simplifies what
// typing can already decide, so evaluation never adds 0, multiplies by 1 or divides by a value
// that changes rarely: neutral constants drop out, a product with a constant 0 becomes 0, an
// operation on one shared operand with itself becomes its known result (x - x, x / x, x == x),
// and a division by a slower operand becomes a product with its cached reciprocal.
#pragma once

#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/Intrinsic.h"

namespace Qelvane::Evaluable {

class TNamedBinaryFoldIntrinsic final : public TIntrinsic {
  QEL_DECLARE_CLASS(TNamedBinaryFoldIntrinsic, TIntrinsic)
  // "Operator".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Where the division rewrite finds its intrinsics in the object database.
  static constexpr const char *ReciprocalPath = "$/System/EvaluableIntrinsics/GoodPrecisionRcp";
  static constexpr const char *MultiplicationPath =
      "$/System/EvaluableIntrinsics/IntrinsicOperatorMul";

  // The base's handler, then the short database name as the operator when none is given.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // The left fold of the arguments; throws EStatificationException for fewer than two.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;
  // One step of the fold: the operation on the typed operands, simplified.
  TAbstractTypedEvaluable *MakeOperator(TAbstractTypedEvaluable *left,
                                        TAbstractTypedEvaluable *right, TEvaluable *leftUntyped,
                                        TEvaluable *rightUntyped, TGlobalEvaluableCache &cache,
                                        const TEvaluationContext *context, TTypingFrame *frame);

  TIntrinsicNameToken Operator;
};

} // namespace Qelvane::Evaluable
