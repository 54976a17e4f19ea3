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

template <class V> struct TValueType {
  using Type = V;
};

// Calls visit with TValueType<V> when values of the code are written straight (V the code's
// value type) and answers true; false for the other codes.
template <class F> bool VisitStraightType(std::int32_t code, F &&visit) {
  using namespace RTTI;
  switch (code) {
  case TypeCode::Bool:
    visit(TValueType<bool>{});
    return true;
  case TypeCode::U8:
    visit(TValueType<std::uint8_t>{});
    return true;
  case TypeCode::Int:
    visit(TValueType<std::int32_t>{});
    return true;
  case TypeCode::Unsigned:
    visit(TValueType<std::uint32_t>{});
    return true;
  case TypeCode::I64:
    visit(TValueType<std::int64_t>{});
    return true;
  case TypeCode::Float:
    visit(TValueType<float>{});
    return true;
  case TypeCode::Double:
    visit(TValueType<double>{});
    return true;
  case TypeCode::String:
    visit(TValueType<TQelString<char>>{});
    return true;
  case TypeCode::Object:
    visit(TValueType<refptr<TBaseClass>>{});
    return true;
  case TypeCode::Float3:
    visit(TValueType<QelVector<float, 3>>{});
    return true;
  case TypeCode::U64:
    visit(TValueType<std::uint64_t>{});
    return true;
  case TypeCode::I16:
    visit(TValueType<std::int16_t>{});
    return true;
  case TypeCode::U16:
    visit(TValueType<std::uint16_t>{});
    return true;
  case TypeCode::FileName:
    visit(TValueType<TFileName>{});
    return true;
  default:
    return false;
  }
}

// The code of a property whose values are written straight: one whose descriptor reads them
// through its typed face. -1 for the others.
std::int32_t StraightCodeOf(const RTTI::IAbstractProperty &property) {
  const std::int32_t code = property.GetTypeCode();
  std::int32_t straight = -1;
  VisitStraightType(code, [&](auto type) {
    using V = typename decltype(type)::Type;
    if (dynamic_cast<const RTTI::ITypedProperty<V> *>(&property) != nullptr) {
      straight = code;
    }
  });
  return straight;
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
  if (NdfBinTypedValueDetail::VisitStraightType(plan.StraightCode, [&](auto type) {
        WriteStraight<typename decltype(type)::Type>(object, plan, classIndex);
      })) {
    return;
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
