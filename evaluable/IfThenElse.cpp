#include "evaluable/IfThenElse.h"

#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::Evaluable {

QEL_IMPLEMENT_CLASS(TIfThenElse, 0, nullptr)

TAbstractTypedEvaluable *TIfThenElse::CreateTypedCall(TEvaluable *const *untyped,
                                                      TAbstractTypedEvaluable *const *typed,
                                                      std::uint32_t count,
                                                      TGlobalEvaluableCache &cache,
                                                      const TEvaluationContext *context,
                                                      TTypingFrame *frame) {
  if (count != 3) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *condition =
      GetTypedEvaluable(*untyped[0], cache, context, frame, false, RTTI::TypeCode::Bool);
  if (condition->GetVariability() == GetVariabilityAt(TVariabilities::Constant)) {
    const TEvaluationContext fallbackContext;
    bool holds = false;
    condition->EvaluateInto(holds, context != nullptr ? *context : fallbackContext);
    return *reinterpret_cast<const unsigned char *>(&holds) != 0 ? typed[1] : typed[2];
  }
  static const TIntrinsicNameToken name("ifte");
  TAbstractTypedEvaluable *arguments[] = {condition, typed[1], typed[2]};
  return TEvaluableOverloadRegistry::GetInstance()->CreateTypedOverload(
      name, arguments, untyped, count, cache, context, frame);
}

} // namespace Qelvane::Evaluable
