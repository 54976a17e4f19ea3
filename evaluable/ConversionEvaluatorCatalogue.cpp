#include "evaluable/ConversionEvaluatorCatalogue.h"

#include "evaluable/ConversionEvaluators.h"
#include "evaluable/ExtractorEvaluators.h"
#include "evaluable/TextConversionEvaluators.h"

#include <vector>

namespace Qelvane::Evaluable {
namespace {

using TConversionFloat2 = QelVector<float, 2>;
using TConversionFloat3 = QelVector<float, 3>;
using TConversionFloat4 = QelVector<float, 4>;
using TConversionInt2 = QelVector<int, 2>;
using TConversionInt3 = QelVector<int, 3>;
using TConversionInt4 = QelVector<int, 4>;

// The entries of policy E under each of the names given.
class TConversionEntries {
public:
  template <class E> void Add(std::initializer_list<const char *> names) {
    for (const char *name : names) {
      Entries.push_back({name,
                         {TFunctionResultValueTraits<typename E::TArgument>::Code, 0},
                         1,
                         TFunctionResultValueTraits<typename E::TResult>::Code,
                         &TTypedUnaryEvaluableWithEvaluator<E, 1>::Create});
    }
  }
  // A float-vector conversion from each source: the explicit name for all, the implicit one for
  // every source but the float vector of the same size.
  template <template <class> class E, class SameSize, class IntVector>
  void AddFloatVector(const char *name, const char *implicitName) {
    Add<E<float>>({name, implicitName});
    Add<E<SameSize>>({name});
    Add<E<IntVector>>({name, implicitName});
    Add<E<std::int32_t>>({name, implicitName});
    Add<E<std::uint32_t>>({name, implicitName});
  }
  // A text conversion from every number and vector type.
  template <template <class> class E>
  void AddNumberTexts(std::initializer_list<const char *> names) {
    Add<E<float>>(names);
    Add<E<std::int32_t>>(names);
    Add<E<std::uint32_t>>(names);
    Add<E<TConversionFloat2>>(names);
    Add<E<TConversionFloat3>>(names);
    Add<E<TConversionFloat4>>(names);
    Add<E<TConversionInt2>>(names);
    Add<E<TConversionInt3>>(names);
    Add<E<TConversionInt4>>(names);
  }
  TListView<TEvaluatorFactoryEntry> View() const {
    return {Entries.data(), std::uint32_t(Entries.size())};
  }

private:
  std::vector<TEvaluatorFactoryEntry> Entries;
};

TConversionEntries MakeConversionEntries() {
  TConversionEntries t;
  t.Add<TEvaluatorToI32<float>>({"ToInt", "ImplicitToInt"});
  t.Add<TEvaluatorToI32<std::uint32_t>>({"ToInt", "ImplicitToInt"});
  t.Add<TEvaluatorToU32<float>>({"ToUnsigned", "ImplicitToUnsigned"});
  t.Add<TEvaluatorToU32<std::int32_t>>({"ToUnsigned", "ImplicitToUnsigned"});
  t.Add<TEvaluatorToFloat<float>>({"ToFloat"});
  t.Add<TEvaluatorToFloat<std::int32_t>>({"ToFloat", "ImplicitToFloat"});
  t.Add<TEvaluatorToFloat<std::uint32_t>>({"ToFloat", "ImplicitToFloat"});
  t.AddFloatVector<TEvaluatorToFloat2, TConversionFloat2, TConversionInt2>("ToFloat2",
                                                                           "ImplicitToFloat2");
  t.AddFloatVector<TEvaluatorToFloat3, TConversionFloat3, TConversionInt3>("ToFloat3",
                                                                           "ImplicitToFloat3");
  t.AddFloatVector<TEvaluatorToFloat4, TConversionFloat4, TConversionInt4>("ToFloat4",
                                                                           "ImplicitToFloat4");
  t.Add<TEvaluatorToInt2<std::int32_t>>({"ImplicitToInt2"});
  t.Add<TEvaluatorToInt2<std::uint32_t>>({"ImplicitToInt2"});
  t.Add<TEvaluatorToInt2<TConversionFloat2>>({"ImplicitToInt2"});
  t.Add<TEvaluatorToInt3<std::int32_t>>({"ImplicitToInt3"});
  t.Add<TEvaluatorToInt3<std::uint32_t>>({"ImplicitToInt3"});
  t.Add<TEvaluatorToInt4<std::int32_t>>({"ImplicitToInt4"});
  t.Add<TEvaluatorToInt4<std::uint32_t>>({"ImplicitToInt4"});
  t.AddNumberTexts<TEvaluatorToString>({"ToString", "ImplicitToEstring"});
  t.Add<TEvaluatorToString<TQelString<char16_t>>>({"ToString", "ImplicitToEstring"});
  t.Add<TEvaluatorToString<TFileName>>({"ToString", "ImplicitToEstring"});
  t.AddNumberTexts<TEvaluatorToWString>({"ImplicitToEwstring"});
  t.Add<TEvaluatorToWString<TQelString<char>>>({"ImplicitToEwstring"});
  t.Add<TEvaluatorToFileName<TQelString<char>>>({"ToFileName", "ImplicitToTFileName"});
  t.Add<TEvaluatorToFileName<TQelString<char16_t>>>({"ToFileName", "ImplicitToTFileName"});
  t.Add<TEvaluatorToObjectRawPtr>({"ImplicitToTBaseClass*"});
  t.Add<TEvaluatorNot>({"not"});
  t.Add<TEvaluator_CosSin>({"CosSin"});
  return t;
}

template <int N> void AddExtractorsOf(TConversionEntries &t) {
  t.Add<TEvaluatorVectorExtractor<0, N>>({"get_x"});
  t.Add<TEvaluatorVectorExtractor<1, N>>({"get_y"});
  if constexpr (N >= 3) {
    t.Add<TEvaluatorVectorExtractor<2, N>>({"get_z"});
  }
  if constexpr (N == 4) {
    t.Add<TEvaluatorVectorExtractor<3, N>>({"get_w"});
  }
}
template <int N> void AddSplatsOf(TConversionEntries &t) {
  t.Add<TEvaluatorVectorExtractor3<0, 0, 0, N>>({"get_xxx"});
  t.Add<TEvaluatorVectorExtractor3<1, 1, 1, N>>({"get_yyy"});
  if constexpr (N >= 3) {
    t.Add<TEvaluatorVectorExtractor3<2, 2, 2, N>>({"get_zzz"});
  }
  if constexpr (N == 4) {
    t.Add<TEvaluatorVectorExtractor3<3, 3, 3, N>>({"get_www"});
  }
  t.Add<TEvaluatorVectorExtractor3<0, 1, -1, N>>({"get_xy0"});
}

TConversionEntries MakeExtractorEntries() {
  TConversionEntries t;
  AddExtractorsOf<2>(t);
  AddExtractorsOf<3>(t);
  AddExtractorsOf<4>(t);
  AddSplatsOf<2>(t);
  AddSplatsOf<3>(t);
  AddSplatsOf<4>(t);
  return t;
}

} // namespace

TListView<TEvaluatorFactoryEntry> GetConversionEvaluatorFactories() {
  static const TConversionEntries entries = MakeConversionEntries();
  return entries.View();
}

TListView<TEvaluatorFactoryEntry> GetExtractorEvaluatorFactories() {
  static const TConversionEntries entries = MakeExtractorEntries();
  return entries.View();
}

} // namespace Qelvane::Evaluable
