// Which value types atoms hold, and the type code each reports. Typed code (property
// descriptors, read-out routines) picks the code of a value type at compile time from here; only
// the types listed have an atom class.
#pragma once

#include "core/memory/RefPtr.h"
#include "reflection/rtti/CompressibleRawStorage.h"
#include "reflection/rtti/RawStorage.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstdint>

namespace Qelvane {
template <class T, int N> struct QelVector;
template <class T, int Columns, int Rows> struct QelMatrix;
template <typename C> class TQelString;
struct ColorBGRA;
struct MD5Digest;
class TGUID;
class TFileName;
class TLocalisationToken;
class TRefCountableThreadSafe;
} // namespace Qelvane

namespace Qelvane::RTTI {

class TBaseClass;
class TMetaClass;
class TClassWithVirtualDestructor;
class TClassWithoutVirtualDestructor;
class TRefCountableWithVirtualDestructor;
class TRefCountableThreadSafeWithVirtualDestructor;

// TAtomValueCode<T>::Value: the code of the atom class TAtom<T>. Undefined for other types.
template <class T> struct TAtomValueCode;

template <> struct TAtomValueCode<bool> {
  static constexpr std::int32_t Value = TypeCode::Bool;
};
template <> struct TAtomValueCode<std::uint8_t> {
  static constexpr std::int32_t Value = TypeCode::U8;
};
template <> struct TAtomValueCode<std::int32_t> {
  static constexpr std::int32_t Value = TypeCode::Int;
};
template <> struct TAtomValueCode<std::uint32_t> {
  static constexpr std::int32_t Value = TypeCode::Unsigned;
};
template <> struct TAtomValueCode<std::int64_t> {
  static constexpr std::int32_t Value = TypeCode::I64;
};
template <> struct TAtomValueCode<float> {
  static constexpr std::int32_t Value = TypeCode::Float;
};
template <> struct TAtomValueCode<double> {
  static constexpr std::int32_t Value = TypeCode::Double;
};
template <> struct TAtomValueCode<TQelString<char>> {
  static constexpr std::int32_t Value = TypeCode::String;
};
template <> struct TAtomValueCode<TQelString<char16_t>> {
  static constexpr std::int32_t Value = TypeCode::WideString;
};
template <> struct TAtomValueCode<refptr<TBaseClass>> {
  static constexpr std::int32_t Value = TypeCode::Object;
};
template <> struct TAtomValueCode<const TMetaClass *> {
  static constexpr std::int32_t Value = TypeCode::MetaClass;
};
template <> struct TAtomValueCode<QelVector<float, 3>> {
  static constexpr std::int32_t Value = TypeCode::Float3;
};
template <> struct TAtomValueCode<QelVector<float, 4>> {
  static constexpr std::int32_t Value = TypeCode::Float4;
};
template <> struct TAtomValueCode<ColorBGRA> {
  static constexpr std::int32_t Value = TypeCode::ColorBGRA;
};
template <> struct TAtomValueCode<QelVector<int, 3>> {
  static constexpr std::int32_t Value = TypeCode::Int3;
};
template <> struct TAtomValueCode<QelMatrix<float, 4, 4>> {
  static constexpr std::int32_t Value = TypeCode::Float4x4;
};
template <> struct TAtomValueCode<std::uint64_t> {
  static constexpr std::int32_t Value = TypeCode::U64;
};
template <> struct TAtomValueCode<TRawByteStorage> {
  static constexpr std::int32_t Value = TypeCode::RawStorage;
};
template <> struct TAtomValueCode<TClassWithVirtualDestructor *> {
  static constexpr std::int32_t Value = TypeCode::ClassWithVirtualDestructorPointer;
};
template <> struct TAtomValueCode<TRefCountableWithVirtualDestructor *> {
  static constexpr std::int32_t Value = TypeCode::RefCountable;
};
template <> struct TAtomValueCode<std::int16_t> {
  static constexpr std::int32_t Value = TypeCode::I16;
};
template <> struct TAtomValueCode<std::uint16_t> {
  static constexpr std::int32_t Value = TypeCode::U16;
};
template <> struct TAtomValueCode<TGUID> {
  static constexpr std::int32_t Value = TypeCode::GUID;
};
template <> struct TAtomValueCode<TRefCountableThreadSafeWithVirtualDestructor *> {
  static constexpr std::int32_t Value = TypeCode::RefCountableThreadSafe;
};
template <> struct TAtomValueCode<refptr<TRefCountableThreadSafeWithVirtualDestructor>> {
  static constexpr std::int32_t Value = TypeCode::RefCountableThreadSafe;
};
template <> struct TAtomValueCode<TFileName> {
  static constexpr std::int32_t Value = TypeCode::FileName;
};
template <> struct TAtomValueCode<TLocalisationToken> {
  static constexpr std::int32_t Value = TypeCode::LocalisationToken;
};
template <> struct TAtomValueCode<TCompressibleByteStorage> {
  static constexpr std::int32_t Value = TypeCode::CompressibleRawStorage;
};
template <> struct TAtomValueCode<QelVector<int, 2>> {
  static constexpr std::int32_t Value = TypeCode::Int2;
};
template <> struct TAtomValueCode<QelVector<int, 4>> {
  static constexpr std::int32_t Value = TypeCode::Int4;
};
template <> struct TAtomValueCode<QelVector<float, 2>> {
  static constexpr std::int32_t Value = TypeCode::Float2;
};
template <> struct TAtomValueCode<TBaseClass *> {
  static constexpr std::int32_t Value = TypeCode::BaseClassPointer;
};
template <> struct TAtomValueCode<TClassWithoutVirtualDestructor *> {
  static constexpr std::int32_t Value = TypeCode::ClassWithoutVirtualDestructorPointer;
};
template <> struct TAtomValueCode<MD5Digest> {
  static constexpr std::int32_t Value = TypeCode::MD5Digest;
};

// True for the value types that have an atom class.
template <class T>
concept CAtomValue = requires { TAtomValueCode<T>::Value; };

// Expands Macro(T) once per atom value type, for the explicit instantiations; a comma inside T
// is written QEL_ATOM_COMMA, so Macro must use T directly, not hand it to another macro.
#define QEL_FOR_EACH_ATOM_VALUE_TYPE(Macro) \
  Macro(bool) \
  Macro(std::uint8_t) \
  Macro(std::int32_t) \
  Macro(std::uint32_t) \
  Macro(std::int64_t) \
  Macro(float) \
  Macro(double) \
  Macro(TQelString<char>) \
  Macro(TQelString<char16_t>) \
  Macro(refptr<TBaseClass>) \
  Macro(const TMetaClass *) \
  Macro(QelVector<float QEL_ATOM_COMMA 3>) \
  Macro(QelVector<float QEL_ATOM_COMMA 4>) \
  Macro(ColorBGRA) \
  Macro(QelVector<int QEL_ATOM_COMMA 3>) \
  Macro(QelMatrix<float QEL_ATOM_COMMA 4 QEL_ATOM_COMMA 4>) \
  Macro(std::uint64_t) \
  Macro(TRawByteStorage) \
  Macro(TClassWithVirtualDestructor *) \
  Macro(TRefCountableWithVirtualDestructor *) \
  Macro(std::int16_t) \
  Macro(std::uint16_t) \
  Macro(TGUID) \
  Macro(TRefCountableThreadSafeWithVirtualDestructor *) \
  Macro(refptr<TRefCountableThreadSafeWithVirtualDestructor>) \
  Macro(TFileName) \
  Macro(TLocalisationToken) \
  Macro(TCompressibleByteStorage) \
  Macro(QelVector<int QEL_ATOM_COMMA 2>) \
  Macro(QelVector<int QEL_ATOM_COMMA 4>) \
  Macro(QelVector<float QEL_ATOM_COMMA 2>) \
  Macro(TBaseClass *) \
  Macro(TClassWithoutVirtualDestructor *) \
  Macro(MD5Digest)
#define QEL_ATOM_COMMA ,

} // namespace Qelvane::RTTI
