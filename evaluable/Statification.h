// Statification: what the typing driver does to a typed node beyond building it. A node whose
// variability is "Constant" depends on nothing that changes, so it is evaluated once at typing
// time and replaced by the shared typed constant of its value (the node itself stays owned by the
// global evaluable cache until the next sweep); a "Constant" node of a type without constants is
// kept and evaluated once, so its value cache is warm.
#pragma once

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;
class TEvaluationContext;
class TGlobalEvaluableCache;
class TTypingFrame;

// The node to use in place of a newly built node (a null context is a default one).
TAbstractTypedEvaluable *StatifyNode(TAbstractTypedEvaluable *node, TGlobalEvaluableCache &cache,
                                     const TEvaluationContext *context, TTypingFrame *frame);
// The shared constant of the node's value; null for a constant or a type without constants.
TAbstractTypedEvaluable *FoldConstant(TAbstractTypedEvaluable *node,
                                      const TEvaluationContext *context,
                                      TGlobalEvaluableCache &cache, TTypingFrame *frame);

} // namespace Qelvane::Evaluable
