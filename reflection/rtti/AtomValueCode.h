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

#define QEL_ATOM_COMMA ,
// Expands Macro(Type, Code) once per atom value type with the name of its code in TypeCode. A
// comma inside Type is written QEL_ATOM_COMMA, so Macro must use Type directly, not hand it to
// another macro.
#define QEL_FOR_EACH_ATOM_VALUE_TYPE(Macro)                                                        \
  Macro(bool, Bool) Macro(std::uint8_t, U8) Macro(std::int32_t, Int) Macro(                        \
      std::uint32_t, Unsigned) Macro(std::int64_t, I64) Macro(float, Float) Macro(double, Double)  \
      Macro(TQelString<char>, String) Macro(TQelString<char16_t>, WideString)                      \
          Macro(refptr<TBaseClass>, Object) Macro(const TMetaClass *, MetaClass) Macro(            \
              QelVector<float QEL_ATOM_COMMA 3>, Float3) Macro(QelVector<float QEL_ATOM_COMMA 4>,  \
                                                               Float4) Macro(ColorBGRA, ColorBGRA) \
              Macro(QelVector<int QEL_ATOM_COMMA 3>, Int3) Macro(                                  \
                  QelMatrix<float QEL_ATOM_COMMA 4 QEL_ATOM_COMMA 4>,                              \
                  Float4x4) Macro(std::uint64_t, U64) Macro(TRawByteStorage, RawStorage)           \
                  Macro(TClassWithVirtualDestructor *, ClassWithVirtualDestructorPointer) Macro(   \
                      TRefCountableWithVirtualDestructor *, RefCountable) Macro(std::int16_t, I16) \
                      Macro(std::uint16_t, U16) Macro(TGUID, GUID) Macro(                          \
                          TRefCountableThreadSafeWithVirtualDestructor *, RefCountableThreadSafe)  \
                          Macro(refptr<TRefCountableThreadSafeWithVirtualDestructor>,              \
                                RefCountableThreadSafe) Macro(TFileName, FileName)                 \
                              Macro(TLocalisationToken, LocalisationToken)                         \
                                  Macro(TCompressibleByteStorage, CompressibleRawStorage)          \
                                      Macro(QelVector<int QEL_ATOM_COMMA 2>, Int2)                 \
                                          Macro(QelVector<int QEL_ATOM_COMMA 4>, Int4)             \
                                              Macro(QelVector<float QEL_ATOM_COMMA 2>, Float2)     \
                                                  Macro(TBaseClass *, BaseClassPointer)            \
                                                      Macro(TClassWithoutVirtualDestructor *,      \
                                                            ClassWithoutVirtualDestructorPointer)  \
                                                          Macro(MD5Digest, MD5Digest)

#define QEL_ATOM_VALUE_CODE(Type, Code)                                                            \
  template <> struct TAtomValueCode<Type> { static constexpr std::int32_t Value = TypeCode::Code; };
QEL_FOR_EACH_ATOM_VALUE_TYPE(QEL_ATOM_VALUE_CODE)
#undef QEL_ATOM_VALUE_CODE

// True for the value types that have an atom class.
template <class T>
concept CAtomValue = requires {
  TAtomValueCode<T>::Value;
};

} // namespace Qelvane::RTTI
