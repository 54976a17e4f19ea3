// The typed lookup maps of the expression language: a key expression (int, unsigned, float or
// narrow string) picks one value per element from a table the data wrote (per-unit tables,
// effect variants by name). TTypedEvaluableMap keeps one expression per key and evaluates an
// expression only when some element's key selects it, at most once per evaluation;
// TTypedEvaluableMapFromConstants is built when every expression is constant and keeps their
// values, so an evaluation only evaluates the key. Keys match exactly (MapKeySupport.h); a key
// that is not in the table yields V's default and is reported once. Children are not owned; maps
// are never shared with equal nodes.
#pragma once

#include "core/runtime/FastHashMap.h"
#include "core/runtime/Vector.h"
#include "evaluable/ChoiceEvaluation.h"
#include "evaluable/EvaluableCountedAllocator.h"
#include "evaluable/EvaluableHeapAllocation.h"
#include "evaluable/MapKeySupport.h"
#include "evaluable/TypedSelect.h"

#include <atomic>

namespace Qelvane::Evaluable {

// The absent-key handling both map kinds share.
class TTypedMapAbsentKeys {
public:
  TTypedMapAbsentKeys() = default;
  TTypedMapAbsentKeys(const TTypedMapAbsentKeys &) {}
  TTypedMapAbsentKeys &operator=(const TTypedMapAbsentKeys &) = delete;
  ~TTypedMapAbsentKeys() {
    if (Reported.load(std::memory_order_relaxed)) {
      ForgetAbsentMapKeys(this);
    }
  }
  // Reports the key once for this map.
  template <class K> void Report(const K &key) const {
    Reported.store(true, std::memory_order_relaxed);
    ReportAbsentMapKey(this, FormatMapKey(key));
  }

private:
  mutable std::atomic<bool> Reported{false};
};

template <class K, class V> class TTypedEvaluableMap final : public TAbstractTypedEvaluable {
public:
  using TChildren =
      evector<TAbstractTypedEvaluable *, TEvaluableCountedAllocator<TAbstractTypedEvaluable *>>;
  using TKeyTable = TFastHashMap<K, std::uint32_t, TMapKeyHash<K>>;

  // On the key expression and one value expression per key, at the level given.
  TTypedEvaluableMap(const TVariability *variability, TAbstractTypedEvaluable *key,
                     TMapKeyView keys, TChoiceList values)
      : TAbstractTypedEvaluable(false, false) {
    Children.Reserve(values.Count + 1);
    Children.push_back(key);
    for (std::uint32_t j = 0; j < values.Count && j < keys.Count; ++j) {
      auto inserted = Keys.FindOrInsert(keys.Get<K>(j));
      if (inserted.Inserted) {
        inserted.Item->second = j;
      }
      Children.push_back(values.Items[j]);
    }
    SetTypeAndVariability(TFunctionResultValueTraits<V>::Code, variability);
    SetChildren(Children.data(), Children.size());
  }
  // The same children, a copy of the key table; fresh flags.
  TTypedEvaluableMap(const TTypedEvaluableMap &other)
      : TAbstractTypedEvaluable(false, false), Children(other.Children), Keys(other.Keys) {
    SetTypeAndVariability(other.GetValueType(), other.GetVariability());
    SetChildren(Children.data(), Children.size());
  }

  // One key: the selected expression writes the output itself. Per-element keys: each selected
  // expression evaluated once over the batch, element i copied from its expression's value i.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *result,
                const TEvaluationContext &context) const override {
    V *out = static_cast<V *>(values);
    const TAbstractTypedEvaluable &keyExpression = *GetChild(0);
    TChildBatchValues<K> keys(keyExpression, context);
    keys.Fill(keyExpression, context);
    if (keys.GetCount() == 1) {
      const K &key = keys.At(0, 1);
      const auto *entry = Keys.Find(key);
      if (entry == nullptr) {
        AbsentKeys.Report(key);
        for (std::uint32_t i = 0; i < count; ++i) {
          out[i] = V{};
        }
        return;
      }
      const TAbstractTypedEvaluable &selected = *GetChild(1 + entry->second);
      if (result != nullptr) {
        EvaluateChoiceIntoResult(selected, *static_cast<TTypedFunctionResult<V> *>(result),
                                 context);
      } else {
        TFunctionResult<V, 0> view(out, count);
        EvaluateChoiceIntoResult(selected, view, context);
      }
      return;
    }
    using TBuffers = TChoiceBuffers<V>;
    const std::uint32_t expressionCount = GetChildCount() - 1;
    const std::uint32_t flagBytes = expressionCount;
    const std::uint32_t bufferBytes =
        expressionCount * std::uint32_t(sizeof(typename TBuffers::TBuffer));
    TChoiceScratchStackClaim stackClaim;
    TStackBasedBuffer flagScratch(QEL_CHOICE_SCRATCH_STACK(stackClaim, flagBytes), flagBytes);
    TStackBasedBuffer bufferScratch(QEL_CHOICE_SCRATCH_STACK(stackClaim, bufferBytes),
                                    bufferBytes);
    TBuffers buffers(flagScratch.GetData(), bufferScratch.GetData(), expressionCount, context,
                     GetVariability());
    for (std::uint32_t i = 0; i < count; ++i) {
      const K &key = keys.At(i, count);
      const auto *entry = Keys.Find(key);
      if (entry == nullptr) {
        AbsentKeys.Report(key);
        out[i] = V{};
        continue;
      }
      const std::uint32_t j = entry->second;
      out[i] = buffers.Get(j, *GetChild(1 + j), context).At(i, count);
    }
  }

  bool IsShareable() const override { return false; }
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;
  // An independent node on the same children with its own key table.
  TTypedEvaluableMap *Duplicate() const { return new TTypedEvaluableMap(*this); }

  const TKeyTable &GetKeyTable() const { return Keys; }

  // The factory of the map tables; the context is not used.
  static TAbstractTypedEvaluable *Create(const TVariability *variability,
                                         TAbstractTypedEvaluable *key, TMapKeyView keys,
                                         TChoiceList values, const TEvaluationContext *) {
    return new TTypedEvaluableMap(variability, key, keys, values);
  }

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  TChildren Children;
  TKeyTable Keys;
  TTypedMapAbsentKeys AbsentKeys;
};

template <class K, class V> class TTypedEvaluableMapFromConstants final : public TAbstractTypedEvaluable {
public:
  using TValueTable = TFastHashMap<K, V, TMapKeyHash<K>>;

  // Evaluates every value expression once, in the context (a default one when null); the key
  // expression is the only child and gives the level.
  TTypedEvaluableMapFromConstants(const TVariability *variability, TAbstractTypedEvaluable *key,
                                  TMapKeyView keys, TChoiceList values,
                                  const TEvaluationContext *context)
      : TAbstractTypedEvaluable(false, false), Key(key) {
    const TEvaluationContext fallbackContext;
    const TEvaluationContext &evaluation = context != nullptr ? *context : fallbackContext;
    for (std::uint32_t j = 0; j < values.Count && j < keys.Count; ++j) {
      auto inserted = Table.FindOrInsert(keys.Get<K>(j));
      EvaluateChoiceInto(*values.Items[j], inserted.Item->second, evaluation);
    }
    SetTypeAndVariability(TFunctionResultValueTraits<V>::Code, variability);
    SetChildren(&Key, 1);
  }
  // The same key expression, a copy of the table; fresh flags.
  TTypedEvaluableMapFromConstants(const TTypedEvaluableMapFromConstants &other)
      : TAbstractTypedEvaluable(false, false), Key(other.Key), Table(other.Table) {
    SetTypeAndVariability(other.GetValueType(), other.GetVariability());
    SetChildren(&Key, 1);
  }

  // Element i is the value stored under key value i.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    V *out = static_cast<V *>(values);
    TChildBatchValues<K> keys(*Key, context);
    keys.Fill(*Key, context);
    for (std::uint32_t i = 0; i < count; ++i) {
      const K &key = keys.At(i, count);
      const auto *entry = Table.Find(key);
      if (entry == nullptr) {
        AbsentKeys.Report(key);
        out[i] = V{};
      } else {
        out[i] = entry->second;
      }
    }
  }

  bool IsShareable() const override { return false; }
  const void *GetClassTag() const override { return &ClassTag; }
  static constexpr char ClassTag = 0;
  // An independent node with its own copy of the table.
  TTypedEvaluableMapFromConstants *Duplicate() const {
    return new TTypedEvaluableMapFromConstants(*this);
  }

  const TValueTable &GetTable() const { return Table; }

  // The factory of the map tables.
  static TAbstractTypedEvaluable *Create(const TVariability *variability,
                                         TAbstractTypedEvaluable *key, TMapKeyView keys,
                                         TChoiceList values, const TEvaluationContext *context) {
    return new TTypedEvaluableMapFromConstants(variability, key, keys, values, context);
  }

  QEL_EVALUABLE_HEAP_ALLOCATION

private:
  TAbstractTypedEvaluable *Key;
  TValueTable Table;
  TTypedMapAbsentKeys AbsentKeys;
};

// A map factory: (level, typed key, keys, typed values, context).
using TEvaluableMapFactory = TAbstractTypedEvaluable *(*)(const TVariability *,
                                                          TAbstractTypedEvaluable *, TMapKeyView,
                                                          TChoiceList, const TEvaluationContext *);
// The two factories of one value type: expressions kept, and values all constant.
struct TEvaluableMapFactoryPair {
  TEvaluableMapFactory Typed = nullptr;
  TEvaluableMapFactory FromConstants = nullptr;
};
// One entry per value type code.
inline constexpr std::int32_t EvaluableMapFactoryTableSize = 38;
// The map factories of key type K by value type code; both null for types without maps.
template <class K> struct TEvaluableMapFactoryTable {
  TEvaluableMapFactoryPair Entries[EvaluableMapFactoryTableSize] = {};

  // The pair of a value type code; a code outside the table has none.
  TEvaluableMapFactoryPair operator[](std::int32_t code) const {
    return code >= 0 && code < EvaluableMapFactoryTableSize ? Entries[code]
                                                            : TEvaluableMapFactoryPair{};
  }
};
// The tables of the four key types.
template <class K> const TEvaluableMapFactoryTable<K> &GetEvaluableMapFactoryTable();
template <> const TEvaluableMapFactoryTable<std::int32_t> &GetEvaluableMapFactoryTable();
template <> const TEvaluableMapFactoryTable<std::uint32_t> &GetEvaluableMapFactoryTable();
template <> const TEvaluableMapFactoryTable<float> &GetEvaluableMapFactoryTable();
template <> const TEvaluableMapFactoryTable<TQelString<char>> &GetEvaluableMapFactoryTable();

} // namespace Qelvane::Evaluable
