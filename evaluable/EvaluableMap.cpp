#include "evaluable/EvaluableMap.h"

#include "evaluable/CommonValueType.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableMap.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

namespace {

// Where the clash box of maps is remembered for "Ignore always".
constexpr std::int32_t EvaluableMapClashLine = 329;
constexpr const char *EvaluableMapClashFormat =
    "un TTypedEvaluableMap contient des données de deux types qui sont incompatibles (type 1 : "
    "\"%1\" type 2 \"%2\")\nPlantage probable en perspective...";

} // namespace

template <class K>
TAbstractTypedEvaluable *TEvaluableMap<K>::CreateTypedCall(TEvaluable *const *untyped,
                                                           TAbstractTypedEvaluable *const *,
                                                           std::uint32_t count,
                                                           TGlobalEvaluableCache &cache,
                                                           const TEvaluationContext *context,
                                                           TTypingFrame *frame) {
  if (count != 1 || Values.empty()) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *key = GetTypedEvaluable(*untyped[0], cache, context, frame, false,
                                                   TFunctionResultValueTraits<K>::Code);
  const std::uint32_t entryCount = Values.size();
  const TEntry *entries = Values.begin();
  evector<TAbstractTypedEvaluable *> values;
  TypeAll(&entries->second, entryCount, std::uint32_t(sizeof(TEntry)), cache, context, frame,
          values);
  const TChoiceValueTypes fold =
      FoldChoiceValueTypes(values.data(), values.size(), key->GetVariability(),
                           {EvaluableMapClashLine, EvaluableMapClashFormat});
  const TEvaluableMapFactoryPair factories = GetEvaluableMapFactoryTable<K>()[fold.ValueType];
  const TEvaluableMapFactory factory =
      fold.AllConstant ? factories.FromConstants : factories.Typed;
  if (factory == nullptr) {
    throw EStatificationException(u"Pas de TTypedEvaluableMap existant pour le type demandé");
  }
  return factory(fold.Variability, key,
                 {&entries->first, entryCount, std::uint32_t(sizeof(TEntry))},
                 {values.data(), values.size()}, context);
}

template class TEvaluableMap<std::int32_t>;
template class TEvaluableMap<std::uint32_t>;
template class TEvaluableMap<TQelString<char>>;
template class TEvaluableMap<float>;

#define QEL_IMPLEMENT_EVALUABLE_MAP(Class)                                                         \
  QEL_IMPLEMENT_CLASS(Class, 0, &Class::RegisterProperties)                                        \
  void Class::RegisterProperties(RTTI::TMetaClass *metaClass) {                                    \
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(                                   \
        RTTI::TPropertyFastAndDumbReadWriteField<TValues>::Create("Values", &Class::Values)));     \
  }
QEL_IMPLEMENT_EVALUABLE_MAP(TEvaluableMapInt)
QEL_IMPLEMENT_EVALUABLE_MAP(TEvaluableMapUnsigned)
QEL_IMPLEMENT_EVALUABLE_MAP(TEvaluableMapString)
QEL_IMPLEMENT_EVALUABLE_MAP(TEvaluableMapFloat)
#undef QEL_IMPLEMENT_EVALUABLE_MAP

} // namespace Qelvane::Evaluable
