#include "reflection/rtti/ObjectAtomConversion.h"

#include "reflection/rtti/AtomConversion.h"
#include "reflection/rtti/AtomTemplate.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/DynamicInstance.h"
#include "reflection/rtti/QelBValueReading.h"
#include "reflection/rtti/QelBValues.h"
#include "reflection/rtti/VectorAtom.h"

namespace Qelvane::RTTI {

// ---- Boxing --------------------------------------------------------------------------------

// The cell class that boxes the values of a code.
template <std::int32_t Code> struct TObjectAtomBox;
#define QEL_OBJECT_ATOM_BOX(Code, Class)                                                           \
  template <> struct TObjectAtomBox<TypeCode::Code> { using TClass = Class; };
QEL_OBJECT_ATOM_BOX(Bool, TQelBBoolean)
QEL_OBJECT_ATOM_BOX(Int, TQelBInteger)
QEL_OBJECT_ATOM_BOX(Unsigned, TQelBUnsigned)
QEL_OBJECT_ATOM_BOX(Float, TQelBFloat)
QEL_OBJECT_ATOM_BOX(Double, TQelBDouble)
QEL_OBJECT_ATOM_BOX(String, TQelBString)
QEL_OBJECT_ATOM_BOX(WideString, TQelBWideString)
QEL_OBJECT_ATOM_BOX(Float2, TQelBFloat2)
QEL_OBJECT_ATOM_BOX(Float3, TQelBFloat3)
QEL_OBJECT_ATOM_BOX(Float4, TQelBFloat4)
QEL_OBJECT_ATOM_BOX(Int2, TQelBInt2)
QEL_OBJECT_ATOM_BOX(Int3, TQelBInt3)
QEL_OBJECT_ATOM_BOX(Int4, TQelBInt4)
QEL_OBJECT_ATOM_BOX(ColorBGRA, TQelBD3DRGBA)
#undef QEL_OBJECT_ATOM_BOX

static TAtomRef ObjectAtomOf(TBaseClass *object) {
  return MakeAtom(refptr<TBaseClass>(object));
}

static refptr<TBaseClass> BoxedElement(const TAtomRef &element) {
  return GetAtomValue<refptr<TBaseClass>>(*CastAtom(element, TypeCode::Object));
}

template <std::int32_t SourceCode> TAtomRef ConvertAtomToObject(const TAtomRef &source) {
  if constexpr (SourceCode == TypeCode::List) {
    evector<refptr<TBaseClass>> elements;
    for (const TAtomRef &element : static_cast<const TVectorAtom &>(*source).Elements) {
      elements.push_back(BoxedElement(element));
    }
    return ObjectAtomOf(new TQelBListPBaseClass(elements));
  } else if constexpr (SourceCode == TypeCode::Dico) {
    TQelBReferenceMap map;
    for (const TAtomKeyValue &entry : static_cast<const TDicoAtom &>(*source).Elements) {
      refptr<TBaseClass> value = BoxedElement(entry.second);
      refptr<TBaseClass> key = BoxedElement(entry.first);
      map.FindOrInsert(key).Item->second = value;
    }
    return ObjectAtomOf(new TQelBDicoPBaseClass(map));
  } else {
    using TClass = typename TObjectAtomBox<SourceCode>::TClass;
    return ObjectAtomOf(new TClass(GetAtomValue<typename TClass::TValue>(*source)));
  }
}

// ---- Unboxing ------------------------------------------------------------------------------

// A new cell of the referenced object's value class holding the object's "Value", or null when
// the reference is empty, the class is not a cell class or the object has no value.
static refptr<TBaseClass> UnboxedTemporaryCell(const TAtomRef &source) {
  static const TPropertyNameToken valueName("Value");
  const refptr<TBaseClass> &object = GetAtomValue<refptr<TBaseClass>>(*source);
  if (!object) {
    return refptr<TBaseClass>();
  }
  const TMetaClass *valueClass = GetStaticClassOf(object->GetMetaClass());
  if (valueClass == nullptr || !valueClass->InheritsFrom(TQelBBase::StaticMetaClass())) {
    return refptr<TBaseClass>();
  }
  const IAbstractProperty *property = object->GetMetaClass()->FindProperty(valueName);
  const IAbstractProperty *target = valueClass->FindProperty(valueName);
  if (property == nullptr || target == nullptr) {
    return refptr<TBaseClass>();
  }
  const TAtomRef value = property->CreateAtom(*object);
  refptr<TBaseClass> cell(valueClass->CreateInstance());
  if (!value || !cell) {
    return refptr<TBaseClass>();
  }
  target->SetFromAtom(*cell, value);
  return cell;
}

// The cell's value as the target's type; int and unsigned have no typed reading of their own.
template <class T> static bool ReadUnboxedCell(const TQelBBase &cell, T &out) {
  return GetQelBValue(cell, out);
}
static bool ReadUnboxedCell(const TQelBBase &cell, std::int32_t &out) {
  if (TQelBInteger::StaticMetaClass()->IsKindOf(&cell)) {
    out = static_cast<const TQelBInteger &>(cell).GetValue();
    return true;
  }
  return false;
}
static bool ReadUnboxedCell(const TQelBBase &cell, std::uint32_t &out) {
  if (TQelBUnsigned::StaticMetaClass()->IsKindOf(&cell)) {
    out = static_cast<const TQelBUnsigned &>(cell).GetValue();
    return true;
  }
  if (TQelBInteger::StaticMetaClass()->IsKindOf(&cell)) {
    out = static_cast<std::uint32_t>(static_cast<const TQelBInteger &>(cell).GetValue());
    return true;
  }
  return false;
}

// The value type of a target code.
template <std::int32_t Code> struct TObjectAtomTarget;
#define QEL_OBJECT_ATOM_TARGET(Type, Code)                                                         \
  template <> struct TObjectAtomTarget<TypeCode::Code> { using TValue = Type; };
QEL_OBJECT_ATOM_TARGET(bool, Bool)
QEL_OBJECT_ATOM_TARGET(std::int32_t, Int)
QEL_OBJECT_ATOM_TARGET(std::uint32_t, Unsigned)
QEL_OBJECT_ATOM_TARGET(float, Float)
QEL_OBJECT_ATOM_TARGET(double, Double)
QEL_OBJECT_ATOM_TARGET(TQelString<char>, String)
QEL_OBJECT_ATOM_TARGET(TQelString<char16_t>, WideString)
QEL_OBJECT_ATOM_TARGET(TFileName, FileName)
QEL_OBJECT_ATOM_TARGET(Vector2, Float2)
QEL_OBJECT_ATOM_TARGET(Vector3, Float3)
QEL_OBJECT_ATOM_TARGET(Vector4, Float4)
QEL_OBJECT_ATOM_TARGET(TQelBInt2Value, Int2)
QEL_OBJECT_ATOM_TARGET(TQelBInt3Value, Int3)
QEL_OBJECT_ATOM_TARGET(TQelBInt4Value, Int4)
QEL_OBJECT_ATOM_TARGET(ColorBGRA, ColorBGRA)
#undef QEL_OBJECT_ATOM_TARGET

template <std::int32_t TargetCode> TAtomRef ConvertObjectToAtom(const TAtomRef &source) {
  const refptr<TBaseClass> cell = UnboxedTemporaryCell(source);
  if (!cell) {
    return TAtomRef();
  }
  typename TObjectAtomTarget<TargetCode>::TValue value{};
  if (!ReadUnboxedCell(static_cast<const TQelBBase &>(*cell), value)) {
    return TAtomRef();
  }
  return MakeAtom(value);
}

#define QEL_OBJECT_ATOM_BOTH_WAYS(Code)                                                            \
  template TAtomRef ConvertAtomToObject<TypeCode::Code>(const TAtomRef &);                         \
  template TAtomRef ConvertObjectToAtom<TypeCode::Code>(const TAtomRef &);
QEL_FOR_EACH_ATOM_CELL_CODE(QEL_OBJECT_ATOM_BOTH_WAYS)
#undef QEL_OBJECT_ATOM_BOTH_WAYS
template TAtomRef ConvertAtomToObject<TypeCode::List>(const TAtomRef &);
template TAtomRef ConvertAtomToObject<TypeCode::Dico>(const TAtomRef &);
template TAtomRef ConvertObjectToAtom<TypeCode::FileName>(const TAtomRef &);

} // namespace Qelvane::RTTI
