#include "evaluable/TypedSelect.h"

namespace Qelvane::Evaluable {

namespace {

template <class T> constexpr void AddSelectFactories(TSelectFactoryTable &table) {
  table.Entries[TFunctionResultValueTraits<T>::Code] = {&TTypedSelect<T>::Create,
                                                        &TTypedSelectFromConstants<T>::Create};
}

constexpr TSelectFactoryTable MakeSelectFactoryTable() {
  TSelectFactoryTable table;
  AddSelectFactories<bool>(table);
  AddSelectFactories<std::int32_t>(table);
  AddSelectFactories<std::uint32_t>(table);
  AddSelectFactories<float>(table);
  AddSelectFactories<TQelString<char>>(table);
  AddSelectFactories<TQelString<char16_t>>(table);
  AddSelectFactories<refptr<RTTI::TBaseClass>>(table);
  AddSelectFactories<QelVector<float, 3>>(table);
  AddSelectFactories<QelVector<float, 4>>(table);
  AddSelectFactories<QelVector<int, 3>>(table);
  AddSelectFactories<TFileName>(table);
  AddSelectFactories<QelVector<int, 2>>(table);
  AddSelectFactories<QelVector<int, 4>>(table);
  AddSelectFactories<RTTI::TBaseClass *>(table);
  return table;
}

} // namespace

constinit const TSelectFactoryTable SelectFactoryTable = MakeSelectFactoryTable();

} // namespace Qelvane::Evaluable
