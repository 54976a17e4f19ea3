// The data side's intrinsics: built-in operations of the expression language written in NDF as
// objects of their own (operators, tables, maps, selections, the conditional), usually one shared
// object per operation. An intrinsic call node applies one to argument expressions; typing the
// call types the arguments, then asks the intrinsic for the typed node through CreateTypedCall.
// The arity classes only record the number of arguments in the class.
#pragma once

#include "core/runtime/FastToken.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;
class TEvaluable;
class TEvaluationContext;
class TGlobalEvaluableCache;
class TTypingFrame;

class TIntrinsic : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TIntrinsic, RTTI::TBaseClass)
  // "_ShortDatabaseName" and the source-position properties.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The typed node of a call on the arguments (untyped and typed, in call order, count each);
  // throws EStatificationException when the call cannot be typed.
  virtual TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                                   TAbstractTypedEvaluable *const *typed,
                                                   std::uint32_t count,
                                                   TGlobalEvaluableCache &cache,
                                                   const TEvaluationContext *context,
                                                   TTypingFrame *frame) = 0;

  TFastToken10 _ShortDatabaseName;
};

class TUnaryIntrinsic : public TIntrinsic {
  QEL_DECLARE_CLASS(TUnaryIntrinsic, TIntrinsic)
};
class TBinaryIntrinsic : public TIntrinsic {
  QEL_DECLARE_CLASS(TBinaryIntrinsic, TIntrinsic)
};
class TTernaryIntrinsic : public TIntrinsic {
  QEL_DECLARE_CLASS(TTernaryIntrinsic, TIntrinsic)
};

} // namespace Qelvane::Evaluable
