// What function results need to know of each value type of the expression language: its value
// kind code, whether its elements must be constructed and destroyed (strings, file names, counted
// references), whether they start cleared, and whether blends interpolate or pick. The list of
// types is the one place that says which results exist.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/RefCountable.h"
#include "reflection/rtti/RefCountableThreadSafe.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstdint>
#include <type_traits>

namespace Qelvane::Evaluable {

// The counted values of codes 22 and 27.
using TRefCountedValue = refptr<RTTI::TRefCountableWithVirtualDestructor>;
using TThreadSafeRefCountedValue = refptr<RTTI::TRefCountableThreadSafeWithVirtualDestructor>;

// TFunctionResultValueTraits<T>::Code: the value kind code of a result of T.
template <class T> struct TFunctionResultValueTraits;

// Expands Macro(Type, CodeName, HasTemporaryKind) once per value type of function results. A comma
// inside Type is written QEL_RESULT_COMMA. The counted references of codes 22 and 27 have no
// temporary (stack) results.
#define QEL_RESULT_COMMA ,
#define QEL_FOR_EACH_FUNCTION_RESULT_TYPE(Macro)                                                   \
  Macro(bool, Bool, true) Macro(std::int32_t, Int, true) Macro(std::uint32_t, Unsigned, true)      \
  Macro(float, Float, true) Macro(TQelString<char>, String, true)                                  \
  Macro(TQelString<char16_t>, WideString, true) Macro(refptr<RTTI::TBaseClass>, Object, true)      \
  Macro(QelVector<float QEL_RESULT_COMMA 3>, Float3, true)                                         \
  Macro(QelVector<float QEL_RESULT_COMMA 4>, Float4, true)                                         \
  Macro(QelVector<int QEL_RESULT_COMMA 3>, Int3, true)                                             \
  Macro(RTTI::TClassWithVirtualDestructor *, ClassWithVirtualDestructorPointer, true)              \
  Macro(TRefCountedValue, RefCountable, false)                                                     \
  Macro(TThreadSafeRefCountedValue, RefCountableThreadSafe, false)                                 \
  Macro(TFileName, FileName, true) Macro(TLocalisationToken, LocalisationToken, true)              \
  Macro(QelVector<int QEL_RESULT_COMMA 2>, Int2, true)                                             \
  Macro(QelVector<int QEL_RESULT_COMMA 4>, Int4, true)                                             \
  Macro(QelVector<float QEL_RESULT_COMMA 2>, Float2, true)                                         \
  Macro(RTTI::TBaseClass *, BaseClassPointer, true)                                                \
  Macro(RTTI::TClassWithoutVirtualDestructor *, ClassWithoutVirtualDestructorPointer, true)

#define QEL_FUNCTION_RESULT_TRAITS(Type, CodeName, HasTemporaryKind)                               \
  template <> struct TFunctionResultValueTraits<Type> {                                            \
    static constexpr std::int32_t Code = RTTI::TypeCode::CodeName;                                 \
    static constexpr bool TemporaryKind = HasTemporaryKind;                                        \
  };
QEL_FOR_EACH_FUNCTION_RESULT_TYPE(QEL_FUNCTION_RESULT_TRAITS)
#undef QEL_FUNCTION_RESULT_TRAITS

// Elements that own something: constructed empty when storage is taken, destroyed when it goes.
template <class T> inline constexpr bool IsNonTrivialResultValue = !std::is_trivially_copyable_v<T>;

// Elements set to their empty value when a single or pooled result takes storage.
template <class T>
inline constexpr bool IsClearedResultValue =
    IsNonTrivialResultValue<T> || std::is_same_v<T, TLocalisationToken>;

// Values that blend component by component; every other type picks one of the two values.
template <class T>
inline constexpr bool IsInterpolatedResultValue =
    std::is_same_v<T, float> || std::is_same_v<T, QelVector<float, 2>> ||
    std::is_same_v<T, QelVector<float, 3>> || std::is_same_v<T, QelVector<float, 4>>;

} // namespace Qelvane::Evaluable
