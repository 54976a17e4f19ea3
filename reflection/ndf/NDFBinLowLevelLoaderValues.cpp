// The object records and their typed values. A value whose type matches the target property is
// stored straight into the object; any other becomes an atom that the property converts.
#include "core/math/Color.h"
#include "core/math/QelMatrix.h"
#include "core/math/QelVector.h"
#include "core/runtime/GUID.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/ndf/NDFBinLowLevelLoader.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/CompressibleRawStorage.h"
#include "reflection/rtti/DataErrorReport.h"
#include "reflection/rtti/DicoAtom.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PairAtom.h"
#include "reflection/rtti/RawStorage.h"
#include "reflection/rtti/TypeCodes.h"
#include "reflection/rtti/TypedProperty.h"
#include "reflection/rtti/VectorAtom.h"

#include <array>
#include <cstring>
#include <exception>
#include <string>

namespace Qelvane {

namespace NDFBinLoaderValuesDetail {

// Every typed value takes at least its 4-byte code: a count the rest of the section cannot hold
// is malformed, and is refused before anything is reserved for it.
void CheckElementCount(const NdfBin::TCursor &cursor, std::uint64_t count,
                       std::uint32_t valuesPerElement) {
  constexpr std::uint32_t kSmallestValue = 4;
  if (count * valuesPerElement * kSmallestValue > cursor.GetSize() - cursor.GetPosition()) {
    NdfBin::ThrowMalformed(cursor.GetTag(), "element count", count);
  }
}

} // namespace NDFBinLoaderValuesDetail

void TNDFBinLowLevelLoader::ReadRecord(std::uint32_t index, std::uint32_t classIndex) {
  using RTTI::ReportDataInfo;
  const RTTI::TMetaClass *metaClass = Classes[classIndex];
  // A reference may have created the object already, with the class it named. A record naming
  // another class would fill it through descriptors of the wrong class: its values are dropped.
  const RTTI::TBaseClass *existing = Objects[index].Get();
  const bool classMismatch = existing != nullptr && existing->GetMetaClass() != metaClass;
  RTTI::TBaseClass *object = nullptr;
  if (classMismatch) {
    const TStringStreamableImpl<std::uint32_t> number(index);
    const TStringStreamableImpl<std::uint32_t> classNumber(classIndex);
    const TStringStreamableImpl<TQelString<char>> name(DisplayName);
    ReportDataInfo(__LINE__,
                   u"Object number %1 was referenced with another class than its class index "
                   u"number %2 in file %3: its values are ignored",
                   {&number, &classNumber, &name});
  } else {
    object = GetOrCreateObject(index, metaClass);
  }
  for (;;) {
    TickStep();
    const std::uint32_t propertyIndex = Cursor.ReadU32();
    if (propertyIndex == NdfBin::kRecordEnd) {
      break;
    }
    const RTTI::IAbstractProperty *target = nullptr;
    if (propertyIndex >= Properties.size()) {
      const TStringStreamableImpl<std::uint32_t> number(propertyIndex);
      const TStringStreamableImpl<std::uint32_t> classNumber(classIndex);
      const TStringStreamableImpl<TQelString<char>> name(DisplayName);
      ReportDataInfo(__LINE__,
                     u"Property index number %1 of class index number %2 not found in file %3",
                     {&number, &classNumber, &name});
    } else if (!classMismatch && metaClass != nullptr) {
      const RTTI::IAbstractProperty *entry = Properties[propertyIndex];
      // An entry written for another class (another version of the file's classes) is looked up
      // in the record's class.
      const bool sameProperty =
          PropertyClasses[propertyIndex] == classIndex
              ? PropertyIsClassProperty[propertyIndex]
              : metaClass->FindProperty(PropertyNames[propertyIndex]) == entry;
      if (!sameProperty) {
        const TStringStreamableImpl<std::uint32_t> number(propertyIndex);
        const TStringStreamableImpl<TQelString<char>> name(DisplayName);
        ReportDataInfo(__LINE__,
                       u"Property index number %1 doesn't refer to the same property anymore in "
                       u"file %2!",
                       {&number, &name});
      } else if (entry == nullptr) {
        const TStringStreamableImpl<std::uint32_t> number(propertyIndex);
        const TStringStreamableImpl<std::uint32_t> classNumber(classIndex);
        ReportDataInfo(__LINE__, u"Property index number %1 of class index number %2 is empty!",
                       {&number, &classNumber});
      } else if (object != nullptr) {
        target = entry;
        CurrentProperty = propertyIndex;
      }
    }
    PayloadComplete = false;
    try {
      const RTTI::TAtomRef atom = ReadValue(object, target);
      PayloadComplete = true;
      if (atom != nullptr && target != nullptr) {
        AssignValue(atom, *object, *target);
      }
    } catch (const EException &exception) {
      if (!PayloadComplete) {
        throw;
      }
      ReportAssignmentFailure(metaClass, propertyIndex, exception.GetNarrowMessage());
    } catch (const std::exception &exception) {
      if (!PayloadComplete) {
        throw;
      }
      ReportAssignmentFailure(metaClass, propertyIndex, TQelString<char>(exception.what()));
    }
  }
}

void TNDFBinLowLevelLoader::ReportAssignmentFailure(const RTTI::TMetaClass *metaClass,
                                                    std::uint32_t propertyIndex,
                                                    const TQelString<char> &message) {
  const RTTI::TClassNameToken className =
      metaClass != nullptr ? metaClass->GetName() : RTTI::TClassNameToken();
  const RTTI::TPropertyNameToken propertyName =
      propertyIndex < PropertyNames.size() ? PropertyNames[propertyIndex]
                                           : RTTI::TPropertyNameToken();
  const TStringStreamableImpl<RTTI::TClassNameToken> classParameter(className);
  const TStringStreamableImpl<RTTI::TPropertyNameToken> propertyParameter(propertyName);
  const TStringStreamableImpl<TQelString<char>> messageParameter(message);
  RTTI::ReportDataError(
      __LINE__, u"Exception when assigning property <%1::%2> (try removing ZZ\\GenPlovar):\n%3",
      {&classParameter, &propertyParameter, &messageParameter});
}

template <class V>
RTTI::TAtomRef TNDFBinLowLevelLoader::StoreOrMakeAtom(RTTI::TBaseClass *object,
                                                      const RTTI::IAbstractProperty *property,
                                                      std::int32_t code, const V &value) {
  if (property != nullptr && property->GetTypeCode() == code) {
    // Whether the descriptor is typed for its code is asked once per "PROP" entry: a dynamic cast
    // per value would cost more than the value.
    std::uint8_t &straight = StraightStore[CurrentProperty];
    if (straight == 0) {
      straight = dynamic_cast<const RTTI::ITypedProperty<V> *>(property) != nullptr ? 1 : 2;
    }
    if (straight == 1) {
      // The payload is read: a failure from here on is the assignment's.
      PayloadComplete = true;
      static_cast<const RTTI::ITypedProperty<V> *>(property)->SetValue(*object, value);
      return {};
    }
  }
  return RTTI::MakeAtom(value);
}

const TFileName &TNDFBinLowLevelLoader::FileNameOfString(std::uint32_t index) {
  if (!FileNameMade[index]) {
    FileNames[index] = Strings[index].empty() ? TFileName() : TFileName(Strings[index]);
    FileNameMade[index] = true;
  }
  return FileNames[index];
}

refptr<RTTI::TBaseClass> TNDFBinLowLevelLoader::ReadReference() {
  const std::uint32_t kind = Cursor.ReadU32();
  if (kind == NdfBin::kImportReference) {
    return Imports[Cursor.ReadIndex(Imports.size(), "import index")];
  }
  const std::uint32_t objectIndex = Cursor.ReadU32();
  const std::uint32_t classIndex = Cursor.ReadU32();
  if (objectIndex == NdfBin::kNoIndex) {
    return {};
  }
  if (objectIndex >= Objects.size()) {
    NdfBin::ThrowMalformed(Cursor.GetTag(), "referenced object index", objectIndex);
  }
  if (classIndex >= Classes.size()) {
    NdfBin::ThrowMalformed(Cursor.GetTag(), "referenced class index", classIndex);
  }
  return refptr<RTTI::TBaseClass>(GetOrCreateObject(objectIndex, Classes[classIndex]));
}

RTTI::TAtomRef TNDFBinLowLevelLoader::ReadValue(RTTI::TBaseClass *object,
                                                const RTTI::IAbstractProperty *property) {
  namespace Code = RTTI::TypeCode;
  NdfBin::TCursor &in = Cursor;
  const std::uint32_t code = in.ReadU32();
  const auto store = [&](const auto &value) {
    return StoreOrMakeAtom(object, property, static_cast<std::int32_t>(code), value);
  };
  switch (static_cast<std::int32_t>(code)) {
  case Code::Bool:
    return store(in.Read<std::uint8_t>() != 0);
  case Code::U8:
    return store(in.Read<std::uint8_t>());
  case Code::Int:
    return store(in.Read<std::int32_t>());
  case Code::Unsigned:
    return store(in.Read<std::uint32_t>());
  case Code::I64:
    return store(in.Read<std::int64_t>());
  case Code::Float:
    return store(in.Read<float>());
  case Code::Double:
    return store(in.Read<double>());
  case Code::String: {
    const std::uint32_t index = in.ReadIndex(Strings.size(), "string index");
    // Only a file-name property reads a string as a file name.
    if (property != nullptr && property->GetTypeCode() == Code::FileName) {
      return StoreOrMakeAtom(object, property, Code::FileName, FileNameOfString(index));
    }
    return store(Strings[index]);
  }
  case Code::WideString: {
    const std::uint32_t bytes = in.ReadU32();
    if (bytes % 2 != 0) {
      NdfBin::ThrowMalformed(in.GetTag(), "odd wide string byte count", bytes);
    }
    const unsigned char *units = in.Take(bytes);
    std::u16string text(bytes / 2, u'\0');
    std::memcpy(text.data(), units, bytes);
    return store(TQelString<char16_t>(text.data(), text.size()));
  }
  case Code::Object:
    return store(ReadReference());
  case Code::MetaClass: {
    const std::uint32_t index = in.ReadU32();
    if (index != NdfBin::kNoIndex && index >= Classes.size()) {
      NdfBin::ThrowMalformed(in.GetTag(), "class index", index);
    }
    return store(index == NdfBin::kNoIndex ? nullptr : Classes[index]);
  }
  case Code::Float3:
    return store(in.Read<QelVector<float, 3>>());
  case Code::Float4:
    return store(in.Read<QelVector<float, 4>>());
  case Code::ColorBGRA:
    return store(in.Read<ColorBGRA>());
  case Code::Int3:
    return store(in.Read<QelVector<int, 3>>());
  case Code::Float4x4:
    return store(in.Read<QelMatrix<float, 4, 4>>());
  case Code::U64:
    return store(in.Read<std::uint64_t>());
  case Code::RawStorage: {
    const std::uint32_t count = in.ReadU32();
    return store(TRawByteStorage(in.Take(count), count));
  }
  case Code::I16:
    return store(in.Read<std::int16_t>());
  case Code::U16:
    return store(in.Read<std::uint16_t>());
  case Code::GUID: {
    const auto words = in.Read<std::array<std::uint32_t, 4>>();
    return store(TGUID(words[0], words[1], words[2], words[3]));
  }
  case Code::FileName:
    return store(FileNameOfString(in.ReadIndex(Strings.size(), "string index")));
  case Code::LocalisationToken:
    return store(TLocalisationToken::FromValue(in.Read<std::uint64_t>()));
  case Code::CompressibleRawStorage: {
    const std::uint32_t count = in.ReadU32();
    const bool compressed = in.Read<std::uint8_t>() != 0;
    return store(TCompressibleByteStorage(in.Take(count), count, compressed));
  }
  case Code::Int2:
    return store(in.Read<QelVector<int, 2>>());
  case Code::Int4:
    return store(in.Read<QelVector<int, 4>>());
  case Code::Float2:
    return store(in.Read<QelVector<float, 2>>());
  case Code::MD5Digest: {
    MD5Digest digest;
    std::memcpy(digest.Bytes, in.Take(sizeof digest.Bytes), sizeof digest.Bytes);
    return store(digest);
  }
  case Code::List:
  case Code::Dico:
  case Code::Pair: {
    if (Depth >= MaxNestingDepth) {
      NdfBin::ThrowMalformed(in.GetTag(), "lists, maps and pairs nested deeper than",
                             MaxNestingDepth);
    }
    ++Depth;
    RTTI::TAtomRef atom;
    if (code == static_cast<std::uint32_t>(Code::List)) {
      auto *list = new RTTI::TVectorAtom();
      atom = RTTI::TAtomRef(list);
      ReadListElements(*list);
    } else if (code == static_cast<std::uint32_t>(Code::Dico)) {
      auto *map = new RTTI::TDicoAtom();
      atom = RTTI::TAtomRef(map);
      ReadMapEntries(*map);
    } else {
      auto *pair = new RTTI::TPairAtom();
      atom = RTTI::TAtomRef(pair);
      ReadPairElements(*pair);
    }
    --Depth;
    return atom;
  }
  default:
    // Codes without payload, and unknown codes: no value.
    return {};
  }
}

void TNDFBinLowLevelLoader::ReadListElements(RTTI::TVectorAtom &list) {
  const std::uint32_t count = Cursor.ReadU32();
  NDFBinLoaderValuesDetail::CheckElementCount(Cursor, count, 1);
  list.Elements.Reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    list.Elements.push_back(ReadValue(nullptr, nullptr));
  }
}

void TNDFBinLowLevelLoader::ReadMapEntries(RTTI::TDicoAtom &map) {
  const std::uint32_t count = Cursor.ReadU32();
  NDFBinLoaderValuesDetail::CheckElementCount(Cursor, count, 2);
  map.Elements.Reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    RTTI::TAtomRef key = ReadValue(nullptr, nullptr);
    RTTI::TAtomRef value = ReadValue(nullptr, nullptr);
    map.Elements.push_back(RTTI::TAtomKeyValue{std::move(key), std::move(value)});
  }
}

void TNDFBinLowLevelLoader::ReadPairElements(RTTI::TPairAtom &pair) {
  pair.First = ReadValue(nullptr, nullptr);
  pair.Second = ReadValue(nullptr, nullptr);
}

} // namespace Qelvane
