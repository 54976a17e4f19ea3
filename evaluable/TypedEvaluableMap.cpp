#include "evaluable/TypedEvaluableMap.h"

namespace Qelvane::Evaluable {

namespace {

template <class K, class V> constexpr void AddMapFactories(TEvaluableMapFactoryTable<K> &table) {
  table.Entries[TFunctionResultValueTraits<V>::Code] = {
      &TTypedEvaluableMap<K, V>::Create, &TTypedEvaluableMapFromConstants<K, V>::Create};
}

template <class K> constexpr TEvaluableMapFactoryTable<K> MakeEvaluableMapFactoryTable() {
  TEvaluableMapFactoryTable<K> table;
  AddMapFactories<K, bool>(table);
  AddMapFactories<K, std::int32_t>(table);
  AddMapFactories<K, std::uint32_t>(table);
  AddMapFactories<K, float>(table);
  AddMapFactories<K, TQelString<char>>(table);
  AddMapFactories<K, TQelString<char16_t>>(table);
  AddMapFactories<K, refptr<RTTI::TBaseClass>>(table);
  AddMapFactories<K, QelVector<float, 3>>(table);
  AddMapFactories<K, QelVector<float, 4>>(table);
  AddMapFactories<K, QelVector<int, 3>>(table);
  AddMapFactories<K, TLocalisationToken>(table);
  AddMapFactories<K, QelVector<int, 2>>(table);
  AddMapFactories<K, QelVector<int, 4>>(table);
  return table;
}

constinit const TEvaluableMapFactoryTable<std::int32_t> IntKeyMapFactories =
    MakeEvaluableMapFactoryTable<std::int32_t>();
constinit const TEvaluableMapFactoryTable<std::uint32_t> UnsignedKeyMapFactories =
    MakeEvaluableMapFactoryTable<std::uint32_t>();
constinit const TEvaluableMapFactoryTable<float> FloatKeyMapFactories =
    MakeEvaluableMapFactoryTable<float>();
constinit const TEvaluableMapFactoryTable<TQelString<char>> StringKeyMapFactories =
    MakeEvaluableMapFactoryTable<TQelString<char>>();

} // namespace

template <> const TEvaluableMapFactoryTable<std::int32_t> &GetEvaluableMapFactoryTable() {
  return IntKeyMapFactories;
}
template <> const TEvaluableMapFactoryTable<std::uint32_t> &GetEvaluableMapFactoryTable() {
  return UnsignedKeyMapFactories;
}
template <> const TEvaluableMapFactoryTable<float> &GetEvaluableMapFactoryTable() {
  return FloatKeyMapFactories;
}
template <> const TEvaluableMapFactoryTable<TQelString<char>> &GetEvaluableMapFactoryTable() {
  return StringKeyMapFactories;
}

} // namespace Qelvane::Evaluable
