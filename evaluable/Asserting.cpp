#include "evaluable/Asserting.h"

#include "evaluable/StatificationException.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::Evaluable {

QEL_IMPLEMENT_CLASS(TAsserting, 0, nullptr)

TAbstractTypedEvaluable *TAsserting::CreateTypedCall(TEvaluable *const *,
                                                     TAbstractTypedEvaluable *const *typed,
                                                     std::uint32_t count, TGlobalEvaluableCache &,
                                                     const TEvaluationContext *, TTypingFrame *) {
  if (count != 3 && count != 4) {
    throw EStatificationException();
  }
  return typed[1];
}

} // namespace Qelvane::Evaluable
