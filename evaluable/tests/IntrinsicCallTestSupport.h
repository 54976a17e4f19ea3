// A data-side call of an intrinsic object (a mesh table, a centroid creator...) on argument
// expressions, for tests that type intrinsics through the typing driver: typing it types the
// arguments, then asks the intrinsic for the typed call.
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/Evaluable.h"
#include "evaluable/Intrinsic.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"

#include <vector>

namespace Qelvane::Evaluable::TestSupport {

class TIntrinsicTestCall : public TEvaluable {
  QEL_DECLARE_CLASS(TIntrinsicTestCall, TEvaluable)
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override {
    std::vector<TEvaluable *> untyped;
    for (const refptr<TEvaluable> &argument : Arguments) {
      untyped.push_back(argument.Get());
    }
    evector<TAbstractTypedEvaluable *> typed;
    TypeAll(untyped.data(), std::uint32_t(untyped.size()), cache, context, frame, typed);
    return Intrinsic->CreateTypedCall(untyped.data(), typed.data(), std::uint32_t(untyped.size()),
                                      cache, context, frame);
  }
  // A call of the intrinsic on the arguments.
  static TIntrinsicTestCall *Make(TIntrinsic *intrinsic,
                                  std::initializer_list<TEvaluable *> arguments) {
    auto *call = new TIntrinsicTestCall();
    call->Intrinsic = refptr<TIntrinsic>(intrinsic);
    for (TEvaluable *argument : arguments) {
      call->Arguments.emplace_back(argument);
    }
    return call;
  }

  refptr<TIntrinsic> Intrinsic;
  std::vector<refptr<TEvaluable>> Arguments;
};

} // namespace Qelvane::Evaluable::TestSupport
