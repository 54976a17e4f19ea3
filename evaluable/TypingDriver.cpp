#include "evaluable/TypingDriver.h"

#include "core/runtime/CriticalSection.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/Evaluable.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/ExpressionDepth.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/Statification.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypingFrame.h"
#include "reflection/rtti/MetaClass.h"

#include <optional>

namespace Qelvane::Evaluable {

namespace {

const char *TypingClassName(const TEvaluable &node) {
  return node.GetMetaClass()->GetName().c_str();
}

const TEvaluableOverloadRegistry &TypingRegistry() {
  const TEvaluableOverloadRegistry *registry = TEvaluableOverloadRegistry::GetInstance();
  if (registry == nullptr) {
    throw EStatificationException();
  }
  return *registry;
}

} // namespace

void CheckCreatedHeight(TAbstractTypedEvaluable *created, TGlobalEvaluableCache &cache) {
  if (created->GetHeight() <= MaxExpressionDepth) {
    return;
  }
  if (!created->HasFlag(TAbstractTypedEvaluable::FlagInterned)) {
    // Owned by no structure yet: the next sweep destroys it.
    cache.KeepNode(created);
  }
  throw MakeExpressionTooDeepException();
}

TAbstractTypedEvaluable *GetTypedEvaluable(TEvaluable &node, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context, TTypingFrame *frame,
                                           bool statify, std::int32_t expectedType) {
  if (frame == nullptr) {
    TTypingFrame local;
    return GetTypedEvaluable(node, cache, context, &local, statify, expectedType);
  }
  // One level per node: a conversion to an expected type types the same node again first.
  std::optional<TExpressionDepthGuard> level;
  if (expectedType == NoExpectedType || node.IsRebindable()) {
    level.emplace();
  }
  if (node.IsRebindable()) {
    frame->PushName(nullptr, TypingClassName(node));
    TAbstractTypedEvaluable *bound =
        static_cast<TRebindableEvaluable &>(node).CreateBoundTypedEvaluable(expectedType, statify,
                                                                            cache, context, frame);
    frame->PopName();
    return bound;
  }
  std::uint32_t dependencyCount = 0;
  TEvaluable *const *dependencies = node.GetDependencies(dependencyCount);
  TCacheKeySource key;
  key.Level = frame->GetContextVariability();
  key.Source = &node;
  key.RequestedType = expectedType;
  TAbstractTypedEvaluable *result = nullptr;
  const std::uint32_t slot = frame->GetBatchSlot();
  if (dependencyCount != 0) {
    if (dependencyCount > MaxCachedArity) {
      throw EStatificationException();
    }
    for (std::uint32_t i = 0; i < dependencyCount; ++i) {
      key.Children[i] =
          GetTypedEvaluable(*dependencies[i], cache, context, frame, false, NoExpectedType);
    }
    key.ChildCount = dependencyCount;
    result = cache.Lookup(key, statify);
  } else {
    result = node.FindTypedForm(expectedType, slot, statify);
  }
  if (result == nullptr) {
    // Left on the stack when typing fails, so the report shows where.
    frame->PushName(nullptr, TypingClassName(node));
    TAbstractTypedEvaluable *created = nullptr;
    if (expectedType == NoExpectedType) {
      created = node.CreateTypedEvaluable(cache, context, frame);
      if (created == nullptr) {
        throw EStatificationException();
      }
    } else {
      created = CreateConvertedTypedEvaluable(node, expectedType, cache, context, frame);
    }
    CheckCreatedHeight(created, cache);
    created = StatifyNode(created, cache, context, frame);
    if (dependencyCount == 0) {
      result = cache.Insert(key, created, &node.GetTypedFormCache(), expectedType);
      node.StoreTypedForm(expectedType, slot, result);
    } else {
      result = cache.Insert(key, created);
    }
    frame->PopName();
  }
  if (statify) {
    result = result->GetSubstitute(frame);
    result->EnableCache();
    result->Mark();
    for (std::uint32_t i = 0; i < key.ChildCount; ++i) {
      key.Children[i]->Mark();
    }
  }
  return result;
}

TAbstractTypedEvaluable *CreateConvertedTypedEvaluable(TEvaluable &node, std::int32_t expectedType,
                                                       TGlobalEvaluableCache &cache,
                                                       const TEvaluationContext *context,
                                                       TTypingFrame *frame) {
  TAbstractTypedEvaluable *natural =
      GetTypedEvaluable(node, cache, context, frame, false, NoExpectedType);
  if (natural->GetValueType() == expectedType) {
    return natural;
  }
  TAbstractTypedEvaluable *const arguments[] = {natural};
  return TypingRegistry().CreateExact(
      TEvaluableOverloadRegistry::GetImplicitConversionName(expectedType), arguments, 1, frame);
}

void TypeAll(TEvaluable *const *nodes, std::uint32_t count, TGlobalEvaluableCache &cache,
             const TEvaluationContext *context, TTypingFrame *frame,
             evector<TAbstractTypedEvaluable *> &typed) {
  TypeAll(nodes, count, sizeof(TEvaluable *), cache, context, frame, typed);
}

void TypeAll(const void *first, std::uint32_t count, std::uint32_t strideBytes,
             TGlobalEvaluableCache &cache, const TEvaluationContext *context, TTypingFrame *frame,
             evector<TAbstractTypedEvaluable *> &typed) {
  const unsigned char *record = static_cast<const unsigned char *>(first);
  for (std::uint32_t i = 0; i < count; ++i, record += strideBytes) {
    TEvaluable *node = *reinterpret_cast<TEvaluable *const *>(record);
    typed.push_back(GetTypedEvaluable(*node, cache, context, frame, false, NoExpectedType));
  }
}

TAbstractTypedEvaluable *TypeAndStatifyLocked(TEvaluable &node, std::int32_t expectedType,
                                              const TEvaluationContext *context,
                                              TTypingFrame *frame) {
  TGlobalEvaluableCache *cache = TGlobalEvaluableCache::GetInstance();
  if (cache == nullptr) {
    throw EStatificationException();
  }
  return GetTypedEvaluable(node, *cache, context, frame, true, expectedType);
}

TAbstractTypedEvaluable *TypeAndStatify(TEvaluable &node, std::int32_t expectedType,
                                        const TEvaluationContext *context, TTypingFrame *frame) {
  TGlobalEvaluableCache *cache = TGlobalEvaluableCache::GetInstance();
  if (cache == nullptr) {
    throw EStatificationException();
  }
  TScopedLock lock(cache->GetLock());
  return GetTypedEvaluable(node, *cache, context, frame, true, expectedType);
}

} // namespace Qelvane::Evaluable
