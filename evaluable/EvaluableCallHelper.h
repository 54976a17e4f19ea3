// The member through which a data object (a particle initialiser, an action description, a shader
// uniform...) keeps an expression of its data and gets values of one type from it. It holds the
// untyped expression, the calling site's variability slot and the typed form built for it; the
// typed form is owned by the global evaluable cache, and the holder re-types only when the
// cache's generation moved on (a clear) or when the expression depends on bindings (then at every
// use, for the context of that use). A failed typing is reported to the data designers once and
// leaves the holder without a typed form: it then yields the value type's zero.
//
// State word: bits 31-30 the slot (0 none, 1 "Always", 2 "ParticleAlways", 3 another
// variability), bits 29-0 the cache generation the typed form was built in (0: never). The typed
// form is stored (release) before the state word and read after it (acquire).
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/Evaluable.h"
#include "evaluable/GlobalEvaluableCache.h"

#include <atomic>
#include <cstdint>

namespace Qelvane::Evaluable {

class TBaseEvaluableCallHelper {
public:
  // Position of the slot in the state word.
  static constexpr std::uint32_t SlotShift = 30;
  // The generation bits of the state word.
  static constexpr std::uint32_t GenerationMask = (1u << SlotShift) - 1;
  // Label of the entry point in typing reports.
  static constexpr const char *EntryPointLabel = "TEvaluableCallHelper::_CreateTypedEvaluable";

  // The typed root of the expression for the expected type and calling site, under the global
  // cache's lock when lock is set (else the caller holds it); null after a failed typing, which
  // is reported (call site, expression, running action and typing stack).
  static TAbstractTypedEvaluable *_CreateTypedEvaluable(std::int32_t expectedType,
                                                        TEvaluable *expression,
                                                        const TVariability *contextVariability,
                                                        const TEvaluationContext *context,
                                                        const char *callSite, bool lock);
  // The variability the slot bits of a state word name: none, "Always", "ParticleAlways"; none
  // for slot 3.
  static const TVariability *GetTableEntryFromTag(std::uint32_t tag);
  // The state word of a holder made for the variability: its slot in the top bits.
  static std::uint32_t MakeTag(const TVariability *variability);
  // True for no expression, or one that is not rebindable and depends on nothing.
  static bool IsExpressionIndependentOfBindings(TEvaluable *expression);
};

template <class T, int Arity> class TEvaluableCallHelper;

template <class T> class TEvaluableCallHelper<T, 1> : public TBaseEvaluableCallHelper {
public:
  // The value type code the holder asks the typing for.
  static constexpr std::int32_t Code = TFunctionResultValueTraits<T>::Code;

  // Holds a reference on the expression (or none); the variability's slot; no typed form.
  explicit TEvaluableCallHelper(TEvaluable *expression = nullptr,
                                const TVariability *variability = nullptr)
      : Expression(expression), State(MakeTag(variability)) {}
  // Copies all three words, with one more reference on the expression.
  TEvaluableCallHelper(const TEvaluableCallHelper &other) : Expression(other.Expression) {
    State.store(other.State.load(std::memory_order_acquire), std::memory_order_relaxed);
    Typed.store(other.Typed.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  TEvaluableCallHelper &operator=(const TEvaluableCallHelper &other) {
    Expression = other.Expression;
    const std::uint32_t state = other.State.load(std::memory_order_acquire);
    Typed.store(other.Typed.load(std::memory_order_relaxed), std::memory_order_release);
    State.store(state, std::memory_order_release);
    return *this;
  }

  // Replaces the expression; the typed form of the former one is stale at once.
  void SetExpression(TEvaluable *expression) {
    Expression = expression;
    State.store(State.load(std::memory_order_relaxed) & ~GenerationMask, std::memory_order_release);
  }
  TEvaluable *GetExpression() const { return Expression.Get(); }
  std::uint32_t GetTag() const { return State.load(std::memory_order_acquire); }

  // True when the typed form was built in the cache's current generation.
  bool IsCurrent() const {
    return (State.load(std::memory_order_acquire) & GenerationMask) ==
           (TGlobalEvaluableCacheGeneration() & GenerationMask);
  }
  // Builds the typed form now; records the generation unless the expression depends on
  // bindings. The result may be null.
  TAbstractTypedEvaluable *RefreshTypedEvaluable(const TEvaluationContext *context, bool lock,
                                                 const char *callSite) {
    const std::uint32_t generation = TGlobalEvaluableCacheGeneration() & GenerationMask;
    const std::uint32_t state = State.load(std::memory_order_relaxed);
    TAbstractTypedEvaluable *typed = _CreateTypedEvaluable(
        Code, Expression.Get(), GetTableEntryFromTag(state), context, callSite, lock);
    Typed.store(typed, std::memory_order_release);
    if (!IsExpressionIndependentOfBindings(Expression.Get())) {
      return typed;
    }
    State.store((state & ~GenerationMask) | generation, std::memory_order_release);
    return typed;
  }
  // The typed form, refreshed when stale (under the lock); the holder must hold an expression.
  TAbstractTypedEvaluable *GetTypedEvaluable(const TEvaluationContext *context,
                                             const char *callSite = nullptr) {
    if (!IsCurrent()) {
      return RefreshTypedEvaluable(context, true, callSite);
    }
    return Typed.load(std::memory_order_acquire);
  }
  // Null without an expression, else GetTypedEvaluable with the lock flag and call site given.
  TAbstractTypedEvaluable *GetTypedEvaluableIfAny(const TEvaluationContext *context,
                                                  bool lock = true,
                                                  const char *callSite = nullptr) {
    if (!Expression) {
      return nullptr;
    }
    if (!IsCurrent()) {
      return RefreshTypedEvaluable(context, lock, callSite);
    }
    return Typed.load(std::memory_order_acquire);
  }
  // The variability of the typed form (null without one).
  const TVariability *GetTypedVariability(const TEvaluationContext *context) {
    TAbstractTypedEvaluable *typed = GetTypedEvaluable(context);
    return typed != nullptr ? typed->GetVariability() : nullptr;
  }
  // One value in the context; the value type's zero without an expression or a typed form.
  T Evaluate(const TEvaluationContext &context, const char *callSite = nullptr) {
    T value{};
    if (!Expression) {
      return value;
    }
    if (TAbstractTypedEvaluable *typed = GetTypedEvaluable(&context, callSite)) {
      typed->EvaluateInto(value, context);
    }
    return value;
  }
  // One value in an empty context made for the call; the value type's zero without an
  // expression.
  T EvaluateInEmptyContext(const char *callSite = nullptr) {
    if (!Expression) {
      return T{};
    }
    TEvaluationContext context;
    return Evaluate(context, callSite);
  }

  // The same, answering the caller's default without an expression.
  T EvaluateInEmptyContext(const T &byDefault, const char *callSite) {
    if (!Expression) {
      return byDefault;
    }
    return EvaluateInEmptyContext(callSite);
  }
  // Fills the caller's values with the batch evaluation (one value per element; the view's
  // count read from its low 30 bits); nothing without an expression or a typed form.
  void EvaluateBatch(TValueView<T> values, const TEvaluationContext &context,
                     const char *callSite = nullptr) {
    if (!Expression) {
      return;
    }
    if (TAbstractTypedEvaluable *typed = GetTypedEvaluable(&context, callSite)) {
      TFunctionResult<T, 0> result(values.Values, values.Count & GenerationMask);
      typed->EvaluateIntoResult(result, context);
    }
  }

private:
  static std::uint32_t TGlobalEvaluableCacheGeneration() {
    return TGlobalEvaluableCache::GetGeneration();
  }

  refptr<TEvaluable> Expression;
  std::atomic<std::uint32_t> State{0};
  std::atomic<TAbstractTypedEvaluable *> Typed{nullptr};
};

// The one-word holder of a running instance: the typed form of an expression a description
// holds, built for the instance's context.
template <class T> class TEvaluableCallHelper<T, 0> {
public:
  // Stores the typed form given; else, with an expression, the one built from it for the
  // variability and context (stored even when the build gave none); else changes nothing.
  void Assign(TEvaluable *expression, TAbstractTypedEvaluable *typed,
              const TVariability *variability, const TEvaluationContext *context, bool lock,
              const char *callSite) {
    if (typed != nullptr) {
      Typed = typed;
    } else if (expression != nullptr) {
      Typed = TBaseEvaluableCallHelper::_CreateTypedEvaluable(
          TFunctionResultValueTraits<T>::Code, expression, variability, context, callSite, lock);
    }
  }
  TAbstractTypedEvaluable *GetTypedEvaluable() const { return Typed; }

private:
  TAbstractTypedEvaluable *Typed = nullptr;
};

// True for an empty holder, or one whose expression depends on no binding.
template <class T> bool IsIndependentOfBindings(const TEvaluableCallHelper<T, 1> &holder) {
  return TBaseEvaluableCallHelper::IsExpressionIndependentOfBindings(holder.GetExpression());
}

} // namespace Qelvane::Evaluable
