// Typed constants: the leaves of typed expressions that yield one fixed value. Typing a data-side
// constant and folding a sub-expression that can never change both end here, and both go through
// the global evaluable cache's constant table so that every expression using a value shares one
// node of that value type (an int 1 and an unsigned 1 are two nodes). Constants live in the cache
// and are swept with it; they are never cloned and never interned by structure.
#pragma once

#include "evaluable/AbstractTypedEvaluable.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TGlobalEvaluableCache;
class TTypingFrame;

// Where a constant's value lies and of which value type it is.
struct TConstantValueRef {
  const void *Value;
  std::int32_t Type;
};

class TAbstractTypedEvaluableConstant : public TAbstractTypedEvaluable {
public:
  // Variability "Constant", the value type, no children, neither context-dependent nor
  // never-cache.
  explicit TAbstractTypedEvaluableConstant(std::int32_t valueType);
  // The held value and its type code, to hash and compare constants without evaluating them.
  virtual TConstantValueRef GetConstantValue() const = 0;
};

template <class T> class TTypedEvaluableConstant final : public TAbstractTypedEvaluableConstant {
public:
  static constexpr std::int32_t Code = TFunctionResultValueTraits<T>::Code;

  // Holds a copy of the value; switches the value cache on where the type allows it (every
  // constant type but file names and localisation tokens), never-cache otherwise.
  explicit TTypedEvaluableConstant(const T &value)
      : TAbstractTypedEvaluableConstant(Code), Value(value) {
    EnableCache();
  }

  // Writes the value as the first value, whatever the count.
  void Evaluate(void *values, std::uint32_t, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    *static_cast<T *>(values) = Value;
  }
  TConstantValueRef GetConstantValue() const override { return {&Value, Code}; }
  const T &GetValue() const { return Value; }

  static constexpr std::uint32_t BlockSize = PoolBlockSizeFor(sizeof(TTypedEvaluableConstant));
  QEL_EVALUABLE_POOL_ALLOCATION(BlockSize,
                                TPoolAllocationRegionSegregated<BlockSize, TAbstractTypedEvaluable>)

private:
  T Value;
};

// The shared constant of the value: the one the cache holds for an equal value of T, else a new
// one, kept by the cache.
template <class T>
TAbstractTypedEvaluable *CreateTypedConstant(const T &value, TGlobalEvaluableCache &cache,
                                             TTypingFrame *frame = nullptr);

// The shared constant of the node's one value (evaluated in the context; a null context is a
// default one); null when the node is already a constant or its type has no constant class.
TAbstractTypedEvaluable *FoldToTypedConstant(const TAbstractTypedEvaluable &node,
                                             const TEvaluationContext *context,
                                             TGlobalEvaluableCache &cache,
                                             TTypingFrame *frame = nullptr);

// A typed node that names a data object: yields the object pointer, not owned nor counted.
template <class C> class TTypedObjectEvaluable final : public TAparametricTypedEvaluable<C *> {
public:
  // The object at the variability given ("Constant" when the data names none); cached like a
  // constant below "Fx", never-cache from "Fx" up.
  TTypedObjectEvaluable(C *object, const TVariability *variability)
      : TAparametricTypedEvaluable<C *>(variability, false, false), Object(object) {
    this->EnableCache();
  }
  // Writes the object pointer into each of the count values (a batch of a per-element
  // variability gets copies).
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    C **out = static_cast<C **>(values);
    for (std::uint32_t i = 0; i < (count == 0 ? 1u : count); ++i) {
      out[i] = Object;
    }
  }
  C *GetObject() const { return Object; }

  // From the general heap, as the typing allocates it.
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

private:
  C *Object;
};

} // namespace Qelvane::Evaluable
