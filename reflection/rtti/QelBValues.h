// The typed value cells: one reflected class per value type (boolean, integers, floats, vectors,
// colours, strings, a file name, an object reference, lists and a map of object references), each
// holding its value in the reflected property "Value". Data files create them by class name (or
// by an old alias such as "TQelBVector_CPP") and fill "Value"; code creates them with a value.
//
// Every class has a mutable twin derived from it. Holders share a twin by counted reference, so a
// change made through SetValue (scalar, vector, colour, string and file-name twins) or through
// "Value" is seen by every holder at its next read. A twin prints and digests exactly as its
// plain class, its meta-class is of the plain class's meta-class kind, and IsKindOf of the plain
// class holds for it.
#pragma once

#include "core/math/Color.h"
#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/QelBBase.h"

#include <cstdint>

namespace Qelvane {

// Object references key the map cell by identity.
struct TQelBReferenceHash {
  std::uint32_t operator()(const refptr<RTTI::TBaseClass> &object) const {
    return HashWrap::HashPointer(object.Get());
  }
};

// The integer vectors of the integer vector cells.
using TQelBInt2Value = QelVector<std::int32_t, 2>;
using TQelBInt3Value = QelVector<std::int32_t, 3>;
using TQelBInt4Value = QelVector<std::int32_t, 4>;

using TQelBReferenceMap =
    TFastHashMap<refptr<RTTI::TBaseClass>, refptr<RTTI::TBaseClass>, TQelBReferenceHash>;

// Expands Macro(Class, Twin, ValueType, ValueTypeCode, TwinSetter) for the 24 value classes;
// TwinSetter is WithSetter for the twins that add SetValue, WithoutSetter for the others.
// clang-format off
#define QEL_FOR_EACH_QELB_VALUE_CLASS(Macro)                                                       \
  Macro(TQelBBoolean, TQelBMutableBoolean, bool, 0, WithSetter)                                    \
  Macro(TQelBInteger, TQelBMutableInteger, std::int32_t, 2, WithSetter)                            \
  Macro(TQelBUnsigned, TQelBMutableUnsigned, std::uint32_t, 3, WithSetter)                         \
  Macro(TQelBInteger64, TQelBMutableInteger64, std::int64_t, 4, WithSetter)                        \
  Macro(TQelBFloat, TQelBMutableFloat, float, 5, WithSetter)                                       \
  Macro(TQelBDouble, TQelBMutableDouble, double, 6, WithSetter)                                    \
  Macro(TQelBFloat2, TQelBMutableFloat2, Vector2, 33, WithSetter)                                  \
  Macro(TQelBFloat3, TQelBMutableFloat3, Vector3, 11, WithSetter)                                  \
  Macro(TQelBFloat4, TQelBMutableFloat4, Vector4, 12, WithSetter)                                  \
  Macro(TQelBInt2, TQelBMutableInt2, TQelBInt2Value, 31, WithSetter)                               \
  Macro(TQelBInt3, TQelBMutableInt3, TQelBInt3Value, 14, WithSetter)                               \
  Macro(TQelBInt4, TQelBMutableInt4, TQelBInt4Value, 32, WithSetter)                               \
  Macro(TQelBRGB, TQelBMutableRGB, Vector4, 12, WithSetter)                                        \
  Macro(TQelBRGBA, TQelBMutableRGBA, Vector4, 12, WithSetter)                                      \
  Macro(TQelBD3DRGBA, TQelBMutableD3DRGBA, ColorBGRA, 13, WithSetter)                              \
  Macro(TQelBPBaseClass, TQelBMutablePBaseClass, refptr<RTTI::TBaseClass>, 9, WithoutSetter)       \
  Macro(TQelBFileName, TQelBMutableFileName, TFileName, 28, WithSetter)                            \
  Macro(TQelBString, TQelBMutableString, TQelString<char>, 7, WithSetter)                          \
  Macro(TQelBWideString, TQelBMutableWideString, TQelString<char16_t>, 8, WithSetter)              \
  Macro(TQelBDicoPBaseClass, TQelBMutableDicoPBaseClass, TQelBReferenceMap, 18, WithoutSetter)     \
  Macro(TQelBListPBaseClass, TQelBMutableListPBaseClass, evector<refptr<RTTI::TBaseClass>>, 17,    \
        WithoutSetter)                                                                             \
  Macro(TQelBListInt, TQelBMutableListInt, evector<std::int32_t>, 17, WithoutSetter)               \
  Macro(TQelBListFloat, TQelBMutableListFloat, evector<float>, 17, WithoutSetter)                  \
  Macro(TQelBListString, TQelBMutableListString, evector<TQelString<char>>, 17, WithoutSetter)
// clang-format on

#define QEL_QELB_TWIN_WithSetter(TValueType)                                                       \
  /* Replaces the value; holders see it at their next read. */                                     \
  void SetValue(const TValueType &value) {                                                         \
    this->Value = value;                                                                           \
  }
#define QEL_QELB_TWIN_WithoutSetter(TValueType)

#define QEL_DECLARE_QELB_VALUE_CLASS(Class, Twin, ValueType, ValueTypeCode, TwinSetter)            \
  class Class : public TQelBBase {                                                                 \
  public:                                                                                          \
    using TValue = ValueType;                                                                      \
    class TInScopeMetaClass : public TQelBBase::TInScopeMetaClass {                                \
    public:                                                                                        \
      using TQelBBase::TInScopeMetaClass::TInScopeMetaClass;                                       \
      std::int32_t GetValueTypeCode() const override { return ValueTypeCode; }                     \
    };                                                                                             \
    QEL_DECLARE_CLASS(Class, TQelBBase)                                                            \
    /* The type's default value. */                                                                \
    Class();                                                                                       \
    /* A copy of the value (references, strings and file names shared). */                         \
    explicit Class(const TValue &value);                                                           \
    ~Class() override;                                                                             \
    TQelString<char> ToString() const override;                                                    \
    void Print(std::ostream &stream) const override;                                               \
    void AddToDigest(MD5Context &context) const override;                                          \
    const TValue &GetValue() const { return Value; }                                               \
    /* Publishes "Value". */                                                                       \
    static void RegisterProperties(RTTI::TMetaClass *metaClass);                                   \
                                                                                                   \
  protected:                                                                                       \
    TValue Value;                                                                                  \
  };                                                                                               \
  class Twin : public Class {                                                                      \
  public:                                                                                          \
    QEL_DECLARE_CLASS(Twin, Class)                                                                 \
    Twin() = default;                                                                              \
    explicit Twin(const TValue &value) : Class(value) {}                                           \
    ~Twin() override;                                                                              \
    QEL_QELB_TWIN_##TwinSetter(TValue)                                                             \
  };

QEL_FOR_EACH_QELB_VALUE_CLASS(QEL_DECLARE_QELB_VALUE_CLASS)
#undef QEL_DECLARE_QELB_VALUE_CLASS

// Registers the cells' classes (the base, the plain classes, then the twins, each with its own
// class pool) and then their class-name aliases. Part of the reflection module's start-up.
void RegisterQelBValueClasses();

} // namespace Qelvane
