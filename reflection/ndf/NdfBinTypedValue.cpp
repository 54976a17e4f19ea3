// The typed values of the object records: the atom's type code, then the payload its code
// prescribes.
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
#include "reflection/rtti/RawStorage.h"
#include "reflection/rtti/TypeCodes.h"
#include "reflection/rtti/VectorAtom.h"

namespace Qelvane {

namespace NdfBinTypedValueDetail {

static_assert(sizeof(QelVector<float, 3>) == 12 && sizeof(QelVector<float, 4>) == 16 &&
                  sizeof(QelVector<int, 2>) == 8 && sizeof(QelVector<int, 3>) == 12 &&
                  sizeof(QelVector<int, 4>) == 16 && sizeof(QelVector<float, 2>) == 8,
              "vector payloads are their components, without padding");
static_assert(sizeof(QelMatrix<float, 4, 4>) == 64, "a matrix payload is its 16 floats");
static_assert(sizeof(ColorBGRA) == 4, "a colour payload is its 4 bytes");

// Appends the value held by an atom of T's class as its bytes.
template <class T> void AppendHeld(NdfBin::TByteSink &out, const RTTI::TAbstractAtom &atom) {
  out.AppendValue(RTTI::GetAtomValue<T>(atom));
}

} // namespace NdfBinTypedValueDetail

void TNdfBinWriter::WriteTypedValue(const RTTI::TAbstractAtom *atom) {
  using namespace RTTI;
  using NdfBinTypedValueDetail::AppendHeld;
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
    out.AppendValue(static_cast<std::uint8_t>(GetAtomValue<bool>(*atom) ? 1 : 0));
    break;
  case TypeCode::U8:
    AppendHeld<std::uint8_t>(out, *atom);
    break;
  case TypeCode::Int:
    AppendHeld<std::int32_t>(out, *atom);
    break;
  case TypeCode::Unsigned:
    AppendHeld<std::uint32_t>(out, *atom);
    break;
  case TypeCode::I64:
    AppendHeld<std::int64_t>(out, *atom);
    break;
  case TypeCode::Float:
    AppendHeld<float>(out, *atom);
    break;
  case TypeCode::Double:
    AppendHeld<double>(out, *atom);
    break;
  case TypeCode::String:
    out.AppendU32(StringIndexOf(GetAtomValue<TQelString<char>>(*atom)));
    break;
  case TypeCode::WideString: {
    const TQelString<char16_t> &text = GetAtomValue<TQelString<char16_t>>(*atom);
    out.AppendU32(static_cast<std::uint32_t>(text.ByteLength()));
    out.Append(text.c_str(), text.ByteLength());
    break;
  }
  case TypeCode::Object:
    WriteReference(GetAtomValue<refptr<TBaseClass>>(*atom).Get());
    break;
  case TypeCode::MetaClass: {
    const TMetaClass *metaClass = GetAtomValue<const TMetaClass *>(*atom);
    out.AppendU32(metaClass != nullptr ? ClassIndexOf(metaClass) : NdfBin::kNoIndex);
    break;
  }
  case TypeCode::Float3:
    AppendHeld<QelVector<float, 3>>(out, *atom);
    break;
  case TypeCode::Float4:
    AppendHeld<QelVector<float, 4>>(out, *atom);
    break;
  case TypeCode::ColorBGRA:
    AppendHeld<ColorBGRA>(out, *atom);
    break;
  case TypeCode::Int3:
    AppendHeld<QelVector<int, 3>>(out, *atom);
    break;
  case TypeCode::Float4x4:
    AppendHeld<QelMatrix<float, 4, 4>>(out, *atom);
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
    AppendHeld<std::uint64_t>(out, *atom);
    break;
  case TypeCode::RawStorage: {
    const TRawByteStorage &storage = GetAtomValue<TRawByteStorage>(*atom);
    out.AppendU32(storage.GetSize());
    out.Append(storage.GetData(), storage.GetSize());
    break;
  }
  case TypeCode::I16:
    AppendHeld<std::int16_t>(out, *atom);
    break;
  case TypeCode::U16:
    AppendHeld<std::uint16_t>(out, *atom);
    break;
  case TypeCode::GUID: {
    const TGUID &guid = GetAtomValue<TGUID>(*atom);
    for (int word = 0; word < 4; ++word) {
      out.AppendU32(guid.GetWord(word));
    }
    break;
  }
  case TypeCode::FileName:
    out.AppendU32(StringIndexOf(GetAtomValue<TFileName>(*atom).ToString()));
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
    AppendHeld<QelVector<int, 2>>(out, *atom);
    break;
  case TypeCode::Int4:
    AppendHeld<QelVector<int, 4>>(out, *atom);
    break;
  case TypeCode::Float2:
    AppendHeld<QelVector<float, 2>>(out, *atom);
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
