// The typing driver: turns an untyped expression tree into its typed form, children before
// parents, asking each node for its typed node once per expected type and calling site (the
// per-node typed-form cache for nodes without dependencies, the global evaluable cache keyed by
// the typed dependencies otherwise), folding what never changes on the way, and finishing the
// root of a request for repeated evaluation. Every failure throws EStatificationException;
// everything runs under the global evaluable cache's lock.
#pragma once

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TAbstractTypedEvaluable;
class TEvaluable;
class TEvaluationContext;
class TGlobalEvaluableCache;
class TTypingFrame;

// No expected type: the node's natural type.
inline constexpr std::int32_t NoExpectedType = -1;

// The typed form of the node for the expected type (-1: any); with statify set, the finished
// root (substitute, value cache on, marked with its typed dependencies). Expects the lock held.
TAbstractTypedEvaluable *GetTypedEvaluable(TEvaluable &node, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context, TTypingFrame *frame,
                                           bool statify, std::int32_t expectedType);
// The node typed for any type, then converted through the exact "ImplicitTo..." overload of the
// expected type when its type differs.
TAbstractTypedEvaluable *CreateConvertedTypedEvaluable(TEvaluable &node,
                                                       std::int32_t expectedType,
                                                       TGlobalEvaluableCache &cache,
                                                       const TEvaluationContext *context,
                                                       TTypingFrame *frame);
// Throws the nesting-limit failure when the node just created is higher than
// MaxExpressionDepth (the cache then keeps it for its next sweep, unless it owns it already).
void CheckCreatedHeight(TAbstractTypedEvaluable *created, TGlobalEvaluableCache &cache);
// Appends the typed form of each node (no statify, no expected type) to typed, in order.
void TypeAll(TEvaluable *const *nodes, std::uint32_t count, TGlobalEvaluableCache &cache,
             const TEvaluationContext *context, TTypingFrame *frame,
             evector<TAbstractTypedEvaluable *> &typed);
// The same over nodes whose pointers lie strideBytes apart (a node pointer inside each record).
void TypeAll(const void *first, std::uint32_t count, std::uint32_t strideBytes,
             TGlobalEvaluableCache &cache, const TEvaluationContext *context, TTypingFrame *frame,
             evector<TAbstractTypedEvaluable *> &typed);
// The finished typed root of the node, under the global evaluable cache's lock (taken here).
// Throws EStatificationException when no cache exists.
TAbstractTypedEvaluable *TypeAndStatify(TEvaluable &node, std::int32_t expectedType,
                                        const TEvaluationContext *context, TTypingFrame *frame);
// The same for a caller already holding the lock.
TAbstractTypedEvaluable *TypeAndStatifyLocked(TEvaluable &node, std::int32_t expectedType,
                                              const TEvaluationContext *context,
                                              TTypingFrame *frame);

} // namespace Qelvane::Evaluable
