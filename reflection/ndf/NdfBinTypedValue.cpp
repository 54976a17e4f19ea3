// The typed values of the object records: the type code, then the payload the code prescribes.
// Properties of the common scalar types, strings and object references are read through their
// typed descriptors and written straight; the others go through an atom of their value. Both
// ways write the same bytes: a typed descriptor's atom holds exactly the value it reads.
#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/CompressibleRawStorage.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/RawStorage.h"
#include "reflection/rtti/TypeCodes.h"
#include "reflection/rtti/TypedProperty.h"
#include "reflection/rtti/VectorAtom.h"

#include <type_traits>

namespace Qelvane {

namespace NdfBinTypedValueDetail {

static_assert(sizeof(QelVector<float, 3>) == 12 && sizeof(QelVector<float, 4>) == 16 &&
                  sizeof(QelVector<int, 2>) == 8 && sizeof(QelVector<int, 3>) == 12 &&
                  sizeof(QelVector<int, 4>) == 16 && sizeof(QelVector<float, 2>) == 8,
              "vector payloads are their components, without padding");
static_assert(sizeof(QelMatrix<float, 4, 4>) == 64, "a matrix payload is its 16 floats");
static_assert(sizeof(ColorBGRA) == 4, "a colour payload is its 4 bytes");

// The code when the descriptor reads values of V through its typed face, else -1.
template <class V> std::int32_t StraightCodeIfTyped(const RTTI::IAbstractProperty &property) {
  return dynamic_cast<const RTTI::ITypedProperty<V> *>(&property) != nullptr
             ? RTTI::TAtomValueCode<V>::Value
             : -1;
}

// The code of a property whose values are written straight, or -1.
std::int32_t StraightCodeOf(const RTTI::IAbstractProperty &property) {
  using namespace RTTI;
  switch (property.GetTypeCode()) {
  case TypeCode::Bool:
    return StraightCodeIfTyped<bool>(property);
  case TypeCode::U8:
    return StraightCodeIfTyped<std::uint8_t>(property);
  case TypeCode::Int:
    return StraightCodeIfTyped<std::int32_t>(property);
  case TypeCode::Unsigned:
    return StraightCodeIfTyped<std::uint32_t>(property);
  case TypeCode::I64:
    return StraightCodeIfTyped<std::int64_t>(property);
  case TypeCode::Float:
    return StraightCodeIfTyped<float>(property);
  case TypeCode::Double:
    return StraightCodeIfTyped<double>(property);
  case TypeCode::String:
    return StraightCodeIfTyped<TQelString<char>>(property);
  case TypeCode::Object:
    return StraightCodeIfTyped<refptr<TBaseClass>>(property);
  case TypeCode::Float3:
    return StraightCodeIfTyped<QelVector<float, 3>>(property);
  case TypeCode::U64:
    return StraightCodeIfTyped<std::uint64_t>(property);
  case TypeCode::I16:
    return StraightCodeIfTyped<std::int16_t>(property);
  case TypeCode::U16:
    return StraightCodeIfTyped<std::uint16_t>(property);
  case TypeCode::FileName:
    return StraightCodeIfTyped<TFileName>(property);
  default:
    return -1;
  }
}

} // namespace NdfBinTypedValueDetail

template <class V> void TNdfBinWriter::AppendPayload(const V &value) {
  if constexpr (std::is_same_v<V, bool>) {
    ObjectStream.AppendValue(static_cast<std::uint8_t>(value ? 1 : 0));
  } else if constexpr (std::is_same_v<V, TQelString<char>>) {
    ObjectStream.AppendU32(StringIndexOf(value));
  } else if constexpr (std::is_same_v<V, TFileName>) {
    ObjectStream.AppendU32(StringIndexOf(value.ToString()));
  } else if constexpr (std::is_same_v<V, refptr<RTTI::TBaseClass>>) {
    WriteReference(value.Get());
  } else {
    ObjectStream.AppendValue(value);
  }
}

TNdfBinWriter::TClassPlan &TNdfBinWriter::PlanOf(const RTTI::TMetaClass &metaClass,
                                                 std::uint32_t classIndex) {
  if (classIndex >= ClassPlans.size()) {
    ClassPlans.Resize(classIndex + 1);
  }
  TClassPlan &plan = ClassPlans[classIndex];
  if (!plan.Made) {
    plan.Made = true;
    for (const RTTI::TMetaClass::TPropertyEntry &entry : metaClass.GetProperties()) {
      const RTTI::IAbstractProperty &property = *entry.Property;
      if (property.GetAccessFlag() || !property.IsReadable() || !property.IsWritable()) {
        continue;
      }
      TPropertyPlan &written = plan.Properties.emplace_back();
      written.Property = &property;
      written.Index = NdfBin::kNoIndex;
      written.StraightCode = NdfBinTypedValueDetail::StraightCodeOf(property);
    }
  }
  return plan;
}

template <class V>
void TNdfBinWriter::WriteStraight(const RTTI::TBaseClass &object, TPropertyPlan &plan,
                                  std::uint32_t classIndex) {
  const V value = static_cast<const RTTI::ITypedProperty<V> &>(*plan.Property).GetValue(object);
  // The atom's IsDefault: equal to the type's default (so -0.0 is, NaN is not).
  if (value == V() && !IsKeptExplicitly(object, *plan.Property)) {
    return;
  }
  ObjectStream.AppendU32(PropertyIndexOf(plan, classIndex));
  ObjectStream.AppendU32(static_cast<std::uint32_t>(plan.StraightCode));
  AppendPayload(value);
}

void TNdfBinWriter::WriteProperty(const RTTI::TBaseClass &object, TPropertyPlan &plan,
                                  std::uint32_t classIndex) {
  using namespace RTTI;
  switch (plan.StraightCode) {
  case TypeCode::Bool:
    return WriteStraight<bool>(object, plan, classIndex);
  case TypeCode::U8:
    return WriteStraight<std::uint8_t>(object, plan, classIndex);
  case TypeCode::Int:
    return WriteStraight<std::int32_t>(object, plan, classIndex);
  case TypeCode::Unsigned:
    return WriteStraight<std::uint32_t>(object, plan, classIndex);
  case TypeCode::I64:
    return WriteStraight<std::int64_t>(object, plan, classIndex);
  case TypeCode::Float:
    return WriteStraight<float>(object, plan, classIndex);
  case TypeCode::Double:
    return WriteStraight<double>(object, plan, classIndex);
  case TypeCode::String:
    return WriteStraight<TQelString<char>>(object, plan, classIndex);
  case TypeCode::Object:
    return WriteStraight<refptr<TBaseClass>>(object, plan, classIndex);
  case TypeCode::Float3:
    return WriteStraight<QelVector<float, 3>>(object, plan, classIndex);
  case TypeCode::U64:
    return WriteStraight<std::uint64_t>(object, plan, classIndex);
  case TypeCode::I16:
    return WriteStraight<std::int16_t>(object, plan, classIndex);
  case TypeCode::U16:
    return WriteStraight<std::uint16_t>(object, plan, classIndex);
  case TypeCode::FileName:
    return WriteStraight<TFileName>(object, plan, classIndex);
  default:
    break;
  }
  const TAtomRef atom = plan.Property->CreateAtom(object);
  if (atom == nullptr || (atom->IsDefault() && !IsKeptExplicitly(object, *plan.Property))) {
    return;
  }
  ObjectStream.AppendU32(PropertyIndexOf(plan, classIndex));
  WriteTypedValue(atom.Get());
}

void TNdfBinWriter::WriteTypedValue(const RTTI::TAbstractAtom *atom) {
  using namespace RTTI;
  NdfBin::TByteSink &out = ObjectStream;
  if (atom == nullptr) {
    // An empty element of a list, map or pair: a value-less code.
    out.AppendU32(static_cast<std::uint32_t>(TypeCode::Variant));
    return;
  }
  const std::int32_t code = atom->GetTypeCode();
  out.AppendU32(static_cast<std::uint32_t>(code));
  switch (code) {
  case TypeCode::Bool:
    AppendPayload(GetAtomValue<bool>(*atom));
    break;
  case TypeCode::U8:
    AppendPayload(GetAtomValue<std::uint8_t>(*atom));
    break;
  case TypeCode::Int:
    AppendPayload(GetAtomValue<std::int32_t>(*atom));
    break;
  case TypeCode::Unsigned:
    AppendPayload(GetAtomValue<std::uint32_t>(*atom));
    break;
  case TypeCode::I64:
    AppendPayload(GetAtomValue<std::int64_t>(*atom));
    break;
  case TypeCode::Float:
    AppendPayload(GetAtomValue<float>(*atom));
    break;
  case TypeCode::Double:
    AppendPayload(GetAtomValue<double>(*atom));
    break;
  case TypeCode::String:
    AppendPayload(GetAtomValue<TQelString<char>>(*atom));
    break;
  case TypeCode::WideString: {
    const TQelString<char16_t> &text = GetAtomValue<TQelString<char16_t>>(*atom);
    out.AppendU32(static_cast<std::uint32_t>(text.ByteLength()));
    out.Append(text.c_str(), text.ByteLength());
    break;
  }
  case TypeCode::Object:
    AppendPayload(GetAtomValue<refptr<TBaseClass>>(*atom));
    break;
  case TypeCode::MetaClass: {
    const TMetaClass *metaClass = GetAtomValue<const TMetaClass *>(*atom);
    out.AppendU32(metaClass != nullptr ? ClassIndexOf(metaClass) : NdfBin::kNoIndex);
    break;
  }
  case TypeCode::Float3:
    AppendPayload(GetAtomValue<QelVector<float, 3>>(*atom));
    break;
  case TypeCode::Float4:
    AppendPayload(GetAtomValue<QelVector<float, 4>>(*atom));
    break;
  case TypeCode::ColorBGRA:
    AppendPayload(GetAtomValue<ColorBGRA>(*atom));
    break;
  case TypeCode::Int3:
    AppendPayload(GetAtomValue<QelVector<int, 3>>(*atom));
    break;
  case TypeCode::Float4x4:
    AppendPayload(GetAtomValue<QelMatrix<float, 4, 4>>(*atom));
    break;
  case TypeCode::List: {
    const auto &elements = static_cast<const TVectorAtom &>(*atom).Elements;
    out.AppendU32(elements.size());
    for (const TAtomRef &element : elements) {
      WriteTypedValue(element.Get());
    }
    break;
  }
  case TypeCode::Dico: {
    const auto &elements = static_cast<const TDicoAtom &>(*atom).Elements;
    out.AppendU32(elements.size());
    for (const TAtomKeyValue &entry : elements) {
      WriteTypedValue(entry.first.Get());
      WriteTypedValue(entry.second.Get());
    }
    break;
  }
  case TypeCode::U64:
    AppendPayload(GetAtomValue<std::uint64_t>(*atom));
    break;
  case TypeCode::RawStorage: {
    const TRawByteStorage &storage = GetAtomValue<TRawByteStorage>(*atom);
    out.AppendU32(storage.GetSize());
    out.Append(storage.GetData(), storage.GetSize());
    break;
  }
  case TypeCode::I16:
    AppendPayload(GetAtomValue<std::int16_t>(*atom));
    break;
  case TypeCode::U16:
    AppendPayload(GetAtomValue<std::uint16_t>(*atom));
    break;
  case TypeCode::GUID: {
    const TGUID &guid = GetAtomValue<TGUID>(*atom);
    for (int word = 0; word < 4; ++word) {
      out.AppendU32(guid.GetWord(word));
    }
    break;
  }
  case TypeCode::FileName:
    AppendPayload(GetAtomValue<TFileName>(*atom));
    break;
  case TypeCode::LocalisationToken:
    out.AppendValue(GetAtomValue<TLocalisationToken>(*atom).GetValue());
    break;
  case TypeCode::CompressibleRawStorage: {
    const TCompressibleByteStorage &packed = GetAtomValue<TCompressibleByteStorage>(*atom);
    const TRawByteStorage &storage = packed.GetStorage();
    out.AppendU32(storage.GetSize());
    out.AppendValue(static_cast<std::uint8_t>(packed.IsCompressed() ? 1 : 0));
    out.Append(storage.GetData(), storage.GetSize());
    break;
  }
  case TypeCode::Int2:
    AppendPayload(GetAtomValue<QelVector<int, 2>>(*atom));
    break;
  case TypeCode::Int4:
    AppendPayload(GetAtomValue<QelVector<int, 4>>(*atom));
    break;
  case TypeCode::Float2:
    AppendPayload(GetAtomValue<QelVector<float, 2>>(*atom));
    break;
  case TypeCode::Pair: {
    const auto &pair = static_cast<const TPairAtom &>(*atom);
    WriteTypedValue(pair.First.Get());
    WriteTypedValue(pair.Second.Get());
    break;
  }
  case TypeCode::MD5Digest:
    out.Append(GetAtomValue<MD5Digest>(*atom).Bytes, sizeof(MD5Digest::Bytes));
    break;
  default:
    // Pointers and variants carry no payload.
    break;
  }
}

} // namespace Qelvane
