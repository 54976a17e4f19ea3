// The data side's named intrinsics: one object per built-in operation of the language, naming it
// by "Operator" (or, when the data gives none, by the object's own short database name, so an
// object exported as "max" is the "max" function). A call types to the overload registry's node
// for that name and the arguments' types. The unary and binary classes only record the arity;
// TFloat3 and TFloat4 build vectors from their components.
#pragma once

#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/Intrinsic.h"

namespace Qelvane::Evaluable {

class TNamedNAryIntrinsic : public TIntrinsic {
  QEL_DECLARE_CLASS(TNamedNAryIntrinsic, TIntrinsic)
  // "Operator".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The base's handler, then the short database name as the operator when none is given.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // The registry's overload of Operator on the arguments (converted when needed).
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;

  TIntrinsicNameToken Operator;
};

class TNamedUnaryIntrinsic final : public TNamedNAryIntrinsic {
  QEL_DECLARE_CLASS(TNamedUnaryIntrinsic, TNamedNAryIntrinsic)
};

class TNamedBinaryIntrinsic final : public TNamedNAryIntrinsic {
  QEL_DECLARE_CLASS(TNamedBinaryIntrinsic, TNamedNAryIntrinsic)
};

// The registry's "ToFloat3" on the arguments (one value broadcast, or three components).
class TFloat3 final : public TIntrinsic {
  QEL_DECLARE_CLASS(TFloat3, TIntrinsic)
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;
};

// The registry's "ToFloat4" on the arguments.
class TFloat4 final : public TIntrinsic {
  QEL_DECLARE_CLASS(TFloat4, TIntrinsic)
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;
};

// An operator the data left out (index 0) becomes the object's short database name.
void DefaultOperatorToShortName(TIntrinsicNameToken &op, const TFastToken10 &shortName);
// The registry, or EStatificationException when the expression module is not started.
const TEvaluableOverloadRegistry &GetTypingRegistry();

} // namespace Qelvane::Evaluable
