// The data side's lookup map intrinsics ("TEvaluableMapInt", "TEvaluableMapUnsigned",
// "TEvaluableMapString", "TEvaluableMapFloat"): "Values" maps keys to expressions, and a call
// with one key argument yields the expression stored under the key. Typing a call types the key
// for the map's key type and every stored expression, finds the value type they share, and
// builds the typed map (TypedEvaluableMap.h): the constant-folded one when every stored
// expression is constant, whatever the key. Data listing a key twice keep its first expression.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "evaluable/Evaluable.h"
#include "evaluable/Intrinsic.h"
#include "evaluable/TreeRelease.h"
#include "reflection/rtti/PropertyExchange.h"

namespace Qelvane::RTTI {

// Tables of expressions are written from the data's pairs keeping the first expression of a
// repeated key (a later duplicate is a data slip, not an override), with room reserved only when
// the table cannot take the list.
template <class K, class H, class E, std::uint32_t N, class A>
struct TPropertyExchange<TFastHashMap<K, refptr<Evaluable::TEvaluable>, H, E, N, A>>
    : TPropertyExchangeDicoAtoms<TFastHashMap<K, refptr<Evaluable::TEvaluable>, H, E, N, A>,
                                 TPropertyExchange<QelPair<K, refptr<Evaluable::TEvaluable>>>> {
  using TMap = TFastHashMap<K, refptr<Evaluable::TEvaluable>, H, E, N, A>;
  using X = TPropertyExchange<QelPair<K, refptr<Evaluable::TEvaluable>>>;
  using V = TPropertyExchangeVector<typename X::TExchange>;

  static V Get(const TMap &member) { return TPropertyExchangeListIO<TMap, X>::Get(member); }
  static void Set(TMap &member, const V &values) {
    member.Clear();
    if (member.Capacity() < values.size()) {
      member.Reserve(values.size());
    }
    for (const auto &value : values) {
      K key{};
      X::XA::Set(key, value.first);
      auto inserted = member.FindOrInsert(key);
      if (inserted.Inserted) {
        X::XB::Set(inserted.Item->second, value.second);
      }
    }
  }
};

} // namespace Qelvane::RTTI

namespace Qelvane::Evaluable {

template <class K> class TEvaluableMap : public TUnaryIntrinsic {
public:
  using TValues = TFastHashMap<K, refptr<TEvaluable>>;
  using TEntry = QelPair<K, refptr<TEvaluable>>;

  // The typed map of the one key argument; throws EStatificationException for another argument
  // count, an empty "Values", values without a common type (after showing the clash) or a value
  // type without maps.
  TAbstractTypedEvaluable *CreateTypedCall(TEvaluable *const *untyped,
                                           TAbstractTypedEvaluable *const *typed,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context,
                                           TTypingFrame *frame) override;
  // Releases the values without recursion (TreeRelease.h).
  ~TEvaluableMap() override {
    for (TEntry &entry : Values) {
      ReleaseWithoutRecursion(entry.second);
    }
  }

  TValues Values;
};

#define QEL_DECLARE_EVALUABLE_MAP(Class, Key)                                                      \
  class Class final : public TEvaluableMap<Key> {                                                  \
    QEL_DECLARE_CLASS(Class, TUnaryIntrinsic)                                                      \
    /* "Values", a table of expressions. */                                                        \
    static void RegisterProperties(RTTI::TMetaClass *metaClass);                                   \
  };
QEL_DECLARE_EVALUABLE_MAP(TEvaluableMapInt, std::int32_t)
QEL_DECLARE_EVALUABLE_MAP(TEvaluableMapUnsigned, std::uint32_t)
QEL_DECLARE_EVALUABLE_MAP(TEvaluableMapString, TQelString<char>)
QEL_DECLARE_EVALUABLE_MAP(TEvaluableMapFloat, float)
#undef QEL_DECLARE_EVALUABLE_MAP

extern template class TEvaluableMap<std::int32_t>;
extern template class TEvaluableMap<std::uint32_t>;
extern template class TEvaluableMap<TQelString<char>>;
extern template class TEvaluableMap<float>;

} // namespace Qelvane::Evaluable
