#include "reflection/rtti/AtomTraitsConversion.h"

#include "reflection/rtti/AtomConversion.h"
#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/DynamicInstance.h"
#include "reflection/rtti/NDFAtom.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/PropertyTraits.h"
#include "reflection/rtti/QelBValues.h"
#include "reflection/rtti/VectorAtom.h"

namespace Qelvane::RTTI {

// A new list of the elements converted to the element traits.
static TAtomRef ConvertListElementsToTraits(const TVectorAtom &list,
                                            const TPropertyTraitsList &traits) {
  TVectorAtom::TElements elements;
  elements.ReserveDiscarding(list.Elements.size());
  for (const TAtomRef &element : list.Elements) {
    elements.push_back(CastAtomToTraits(element, &traits.GetElementTraits()));
  }
  return TAtomRef(new TVectorAtom(std::move(elements)));
}

static TAtomRef ConvertAtomToListTraits(const TAtomRef &source, const TPropertyTraitsList &traits) {
  if (source->GetTypeCode() == TypeCode::List) {
    return ConvertListElementsToTraits(static_cast<const TVectorAtom &>(*source), traits);
  }
  if (source->GetTypeCode() != TypeCode::Object) {
    return TAtomRef();
  }
  // A list cell gives its list.
  const refptr<TBaseClass> &object = GetAtomValue<refptr<TBaseClass>>(*source);
  if (!object ||
      GetStaticClassOf(object->GetMetaClass()) != TQelBListPBaseClass::StaticMetaClass()) {
    return TAtomRef();
  }
  static const TPropertyNameToken valueName("Value");
  const IAbstractProperty *property = object->GetMetaClass()->FindProperty(valueName);
  const TAtomRef list = property != nullptr ? property->CreateAtom(*object) : TAtomRef();
  if (!list || list->GetTypeCode() != TypeCode::List) {
    return TAtomRef();
  }
  return ConvertListElementsToTraits(static_cast<const TVectorAtom &>(*list), traits);
}

static TAtomRef ConvertAtomToDicoTraits(const TAtomRef &source, const TPropertyTraitsDico &traits) {
  if (source->GetTypeCode() != TypeCode::Dico) {
    return TAtomRef();
  }
  const auto &dico = static_cast<const TDicoAtom &>(*source);
  TDicoAtom::TElements elements;
  elements.ReserveDiscarding(dico.Elements.size());
  for (const TAtomKeyValue &entry : dico.Elements) {
    TAtomRef value = CastAtomToTraits(entry.second, &traits.GetValueTraits());
    TAtomRef key = CastAtomToTraits(entry.first, &traits.GetKeyTraits());
    elements.push_back(TAtomKeyValue{std::move(key), std::move(value)});
  }
  return TAtomRef(new TDicoAtom(std::move(elements)));
}

static TAtomRef ConvertAtomToPairTraits(const TAtomRef &source, const TPropertyTraitsPair &traits) {
  if (source->GetTypeCode() != TypeCode::Pair) {
    return TAtomRef();
  }
  const auto &pair = static_cast<const TPairAtom &>(*source);
  TAtomRef second = CastAtomToTraits(pair.Second, &traits.GetSecondTraits());
  TAtomRef first = CastAtomToTraits(pair.First, &traits.GetFirstTraits());
  return TAtomRef(new TPairAtom(std::move(first), std::move(second)));
}

static TAtomRef ConvertAtomToObjectTraits(const TAtomRef &source,
                                          const TDerivesFromTBaseClassPropertyTraits &traits) {
  TAtomRef reference =
      source->GetTypeCode() == TypeCode::Object ? source : CastAtom(source, TypeCode::Object);
  const refptr<TBaseClass> &object = GetAtomValue<refptr<TBaseClass>>(*reference);
  if (!object) {
    return reference;
  }
  const TMetaClass *objectClass = GetStaticClassOf(object->GetMetaClass());
  const TMetaClass *required = GetStaticClassOf(traits.GetMetaClass());
  if (required == nullptr || (objectClass != nullptr && objectClass->InheritsFrom(required))) {
    return reference;
  }
  return TAtomRef();
}

TAtomRef ConvertAtomToTraits(const TAtomRef &source, const TAbstractPropertyTraits *traits) {
  if (traits == nullptr) {
    return source;
  }
  if (!source) {
    return TAtomRef();
  }
  switch (traits->GetTypeCode()) {
  case TypeCode::List:
    if (const auto *list = dynamic_cast<const TPropertyTraitsList *>(traits)) {
      return ConvertAtomToListTraits(source, *list);
    }
    break;
  case TypeCode::Dico:
    if (const auto *dico = dynamic_cast<const TPropertyTraitsDico *>(traits)) {
      return ConvertAtomToDicoTraits(source, *dico);
    }
    break;
  case TypeCode::Pair:
    if (const auto *pair = dynamic_cast<const TPropertyTraitsPair *>(traits)) {
      return ConvertAtomToPairTraits(source, *pair);
    }
    break;
  case TypeCode::Object:
    if (const auto *object = dynamic_cast<const TDerivesFromTBaseClassPropertyTraits *>(traits)) {
      return ConvertAtomToObjectTraits(source, *object);
    }
    break;
  default:
    break;
  }
  return ConvertAtom(source, traits->GetTypeCode());
}

TAtomRef CastAtomToTraits(const TAtomRef &source, const TAbstractPropertyTraits *traits) {
  if (traits == nullptr) {
    return source;
  }
  TAtomRef result = ConvertAtomToTraits(source, traits);
  if (!result) {
    throw EInvalidCast(traits->GetTypeCode(), source ? source->GetTypeCode() : TypeCode::Unknown);
  }
  return result;
}

refptr<TNDFAtom> ConvertNDFAtomToTraits(const TNDFAtom &holder,
                                        const TAbstractPropertyTraits *traits) {
  TAtomRef converted = ConvertAtomToTraits(holder.GetAtom(), traits);
  return converted ? refptr<TNDFAtom>(new TNDFAtom(std::move(converted))) : refptr<TNDFAtom>();
}

refptr<TNDFAtom> CastNDFAtomToTraits(const TNDFAtom &holder,
                                     const TAbstractPropertyTraits *traits) {
  return refptr<TNDFAtom>(new TNDFAtom(CastAtomToTraits(holder.GetAtom(), traits)));
}

} // namespace Qelvane::RTTI
