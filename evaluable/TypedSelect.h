// The typed selections of the expression language: an index expression picks one of a list of
// choices (per unit, per particle...). TTypedSelect keeps the choices as child expressions and
// evaluates a choice only when some element picks it, at most once per evaluation, so unpicked
// choices cost nothing and draw nothing. TTypedSelectFromConstants is built when every choice is
// constant: the values are evaluated once at construction and evaluation only reads the index.
// Positions follow SelectPosition.h. A node built with no choice yields T's default. Children are
// not owned; nodes are never shared with equal nodes (each use keeps its own).
#pragma once

#include "core/runtime/Vector.h"
#include "evaluable/ChoiceEvaluation.h"
#include "evaluable/EvaluableCountedAllocator.h"
#include "evaluable/EvaluableHeapAllocation.h"
#include "evaluable/SelectPosition.h"

namespace Qelvane::Evaluable {

// The typed choices handed to a selection's factory, in data order.
using TChoiceList = TListView<TAbstractTypedEvaluable *>;

template <class T> class TTypedSelect final : public TAbstractTypedEvaluable {
public:
  using TChildren = evector<TAbstractTypedEvaluable *, TEvaluableCountedAllocator<TAbstractTypedEvaluable *>>;

  // On the float index and the choices, at the level given (the highest of index and choices).
  TTypedSelect(const TVariability *variability, TAbstractTypedEvaluable *index,
               TChoiceList choices, bool indexBetween0AndCountMinusOne)
      : TAbstractTypedEvaluable(false, false),
        IndexBetween0AndCountMinusOne(indexBetween0AndCountMinusOne) {
    Children.Reserve(choices.Count + 1);
    Children.push_back(index);
    for (std::uint32_t j = 0; j < choices.Count; ++j) {
      Children.push_back(choices.Items[j]);
    }
    SetTypeAndVariability(TFunctionResultValueTraits<T>::Code, variability);
    SetChildren(Children.data(), Children.size());
  }
  // The same children, flag, level and type; fresh flags.
  TTypedSelect(const TTypedSelect &other)
      : TAbstractTypedEvaluable(false, false), Children(other.Children),
        IndexBetween0AndCountMinusOne(other.IndexBetween0AndCountMinusOne) {
    SetTypeAndVariability(other.GetValueType(), other.GetVariability());
    SetChildren(Children.data(), Children.size());
  }

  // One index value: the picked choice writes the output itself. Per-element index values: each
  // picked choice evaluated once over the batch, element i copied from its choice's value i.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *result,
                const TEvaluationContext &context) const override {
    T *out = static_cast<T *>(values);
    const std::uint32_t choiceCount = GetChildCount() - 1;
    if (choiceCount == 0) {
      FillDefault(out, count);
      return;
    }
    const TAbstractTypedEvaluable &index = *GetChild(0);
    TChildBatchValues<float> indices(index, context);
    indices.Fill(index, context);
    const float scale = SelectIndexScale(choiceCount, IndexBetween0AndCountMinusOne);
    if (indices.GetCount() == 1) {
      const TAbstractTypedEvaluable &choice =
          *GetChild(1 + ComputeSelectPosition(indices.At(0, 1), scale, choiceCount));
      if (result != nullptr) {
        EvaluateChoiceIntoResult(choice, *static_cast<TTypedFunctionResult<T> *>(result), context);
      } else {
        TFunctionResult<T, 0> view(out, count);
        EvaluateChoiceIntoResult(choice, view, context);
      }
      return;
    }
    using TBuffers = TChoiceBuffers<T>;
    const std::uint32_t flagBytes = choiceCount;
    const std::uint32_t bufferBytes = choiceCount * std::uint32_t(sizeof(typename TBuffers::TBuffer));
    TChoiceScratchStackClaim stackClaim;
    TStackBasedBuffer flagScratch(QEL_CHOICE_SCRATCH_STACK(stackClaim, flagBytes), flagBytes);
    TStackBasedBuffer bufferScratch(QEL_CHOICE_SCRATCH_STACK(stackClaim, bufferBytes),
                                    bufferBytes);
    TBuffers buffers(flagScratch.GetData(), bufferScratch.GetData(), choiceCount, context,
                     GetVariability());
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t c = ComputeSelectPosition(indices.At(i, count), scale, choiceCount);
      out[i] = buffers.Get(c, *GetChild(1 + c), context).At(i, count);
    }
  }

  // Never merged with an equal node.
  bool IsShareable() const override { return false; }
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;
  // An independent node on the same children.
  TTypedSelect *Duplicate() const { return new TTypedSelect(*this); }

  bool IsIndexBetween0AndCountMinusOne() const { return IndexBetween0AndCountMinusOne; }

  // The factory of the selection table; the context is not used.
  static TAbstractTypedEvaluable *Create(const TVariability *variability,
                                         TAbstractTypedEvaluable *index, TChoiceList choices,
                                         const TEvaluationContext *,
                                         bool indexBetween0AndCountMinusOne) {
    return new TTypedSelect(variability, index, choices, indexBetween0AndCountMinusOne);
  }

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  static void FillDefault(T *out, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
      out[i] = T{};
    }
  }

  TChildren Children;
  bool IndexBetween0AndCountMinusOne;
};

template <class T> class TTypedSelectFromConstants final : public TAbstractTypedEvaluable {
public:
  // Values held in the node itself: most selections have few choices.
  static constexpr std::uint32_t InPlaceValueCount = 4;
  // From this batch size on, positions are worked out four at a time.
  static constexpr std::uint32_t GroupedBatchThreshold = 9;
  using TValues = TContiguousVectorWithInSituStorage<T, InPlaceValueCount, TEvaluableCountedAllocator<T>>;

  // Evaluates every choice once, for one value, in the context (a default one when null); the
  // choices are not kept. The level is the one given, the only child the index.
  TTypedSelectFromConstants(const TVariability *variability, TAbstractTypedEvaluable *index,
                            TChoiceList choices, const TEvaluationContext *context,
                            bool indexBetween0AndCountMinusOne)
      : TAbstractTypedEvaluable(false, false), Index(index),
        IndexBetween0AndCountMinusOne(indexBetween0AndCountMinusOne) {
    const TEvaluationContext fallbackContext;
    const TEvaluationContext &evaluation = context != nullptr ? *context : fallbackContext;
    Values.Reserve(choices.Count);
    for (std::uint32_t j = 0; j < choices.Count; ++j) {
      Values.push_back(T{});
      EvaluateChoiceInto(*choices.Items[j], Values[j], evaluation);
    }
    SetTypeAndVariability(TFunctionResultValueTraits<T>::Code, variability);
    SetChildren(&Index, 1);
  }
  // The same index, values, flag, level and type; fresh flags.
  TTypedSelectFromConstants(const TTypedSelectFromConstants &other)
      : TAbstractTypedEvaluable(false, false), Index(other.Index), Values(other.Values),
        IndexBetween0AndCountMinusOne(other.IndexBetween0AndCountMinusOne) {
    SetTypeAndVariability(other.GetValueType(), other.GetVariability());
    SetChildren(&Index, 1);
  }

  // Element i is the stored value at the position of index value i.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    T *out = static_cast<T *>(values);
    const std::uint32_t choiceCount = Values.size();
    if (choiceCount == 0) {
      for (std::uint32_t i = 0; i < count; ++i) {
        out[i] = T{};
      }
      return;
    }
    TChildBatchValues<float> indices(*Index, context);
    indices.Fill(*Index, context);
    const float scale = SelectIndexScale(choiceCount, IndexBetween0AndCountMinusOne);
    std::uint32_t i = 0;
    if (count >= GroupedBatchThreshold && indices.GetCount() >= count) {
      const float *keys = &indices.At(0, count);
      std::uint32_t positions[4];
      for (; i + 4 <= count; i += 4) {
        ComputeSelectPositions4(keys + i, scale, choiceCount, positions);
        if (positions[0] == positions[1] && positions[0] == positions[2] &&
            positions[0] == positions[3]) {
          const T &value = Values[positions[0]];
          out[i] = value;
          out[i + 1] = value;
          out[i + 2] = value;
          out[i + 3] = value;
        } else {
          for (std::uint32_t k = 0; k < 4; ++k) {
            out[i + k] = Values[positions[k]];
          }
        }
      }
    }
    for (; i < count; ++i) {
      out[i] = Values[ComputeSelectPosition(indices.At(i, count), scale, choiceCount)];
    }
  }

  bool IsShareable() const override { return false; }
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;
  // An independent node with its own copy of the values.
  TTypedSelectFromConstants *Duplicate() const { return new TTypedSelectFromConstants(*this); }

  const TValues &GetValues() const { return Values; }
  bool IsIndexBetween0AndCountMinusOne() const { return IndexBetween0AndCountMinusOne; }

  // The factory of the selection table.
  static TAbstractTypedEvaluable *Create(const TVariability *variability,
                                         TAbstractTypedEvaluable *index, TChoiceList choices,
                                         const TEvaluationContext *context,
                                         bool indexBetween0AndCountMinusOne) {
    return new TTypedSelectFromConstants(variability, index, choices, context,
                                         indexBetween0AndCountMinusOne);
  }

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  TAbstractTypedEvaluable *Index;
  TValues Values;
  bool IndexBetween0AndCountMinusOne;
};

// A selection factory: (level, typed float index, typed choices, context, positions flag).
using TSelectFactory = TAbstractTypedEvaluable *(*)(const TVariability *, TAbstractTypedEvaluable *,
                                                    TChoiceList, const TEvaluationContext *, bool);
// The two factories of one value type: choices kept as expressions, and choices all constant.
struct TSelectFactoryPair {
  TSelectFactory Typed = nullptr;
  TSelectFactory FromConstants = nullptr;
};
// Entries per factory table: one per value type code.
inline constexpr std::int32_t SelectFactoryTableSize = 38;
// The selection factories by value type code; both null for types without selections.
struct TSelectFactoryTable {
  TSelectFactoryPair Entries[SelectFactoryTableSize] = {};

  // The pair of a value type code; a code outside the table has none.
  TSelectFactoryPair operator[](std::int32_t code) const {
    return code >= 0 && code < SelectFactoryTableSize ? Entries[code] : TSelectFactoryPair{};
  }
};
extern const TSelectFactoryTable SelectFactoryTable;

} // namespace Qelvane::Evaluable
