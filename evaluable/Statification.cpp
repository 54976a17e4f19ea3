#include "evaluable/Statification.h"

#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/TypedEvaluableConstant.h"

#include <memory>

namespace Qelvane::Evaluable {

TAbstractTypedEvaluable *FoldConstant(TAbstractTypedEvaluable *node,
                                      const TEvaluationContext *context,
                                      TGlobalEvaluableCache &cache, TTypingFrame *frame) {
  return FoldToTypedConstant(*node, context, cache, frame);
}

TAbstractTypedEvaluable *StatifyNode(TAbstractTypedEvaluable *node, TGlobalEvaluableCache &cache,
                                     const TEvaluationContext *context, TTypingFrame *frame) {
  if (node->GetVariability() != GetVariabilityAt(TVariabilities::Constant)) {
    return node;
  }
  TEvaluationContext defaultContext;
  const TEvaluationContext &used = context != nullptr ? *context : defaultContext;
  if (TAbstractTypedEvaluable *constant = FoldConstant(node, &used, cache, frame)) {
    if (constant != node) {
      cache.KeepNode(node);
    }
    node = constant;
  }
  // One evaluation warms the node's value cache.
  std::unique_ptr<TAbstractFunctionResult> result(node->CreateResultAndEvaluate(used));
  return node;
}

} // namespace Qelvane::Evaluable
