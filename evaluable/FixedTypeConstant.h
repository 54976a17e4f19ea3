// The data side's constants: one untyped expression class per value type ("TConstantFloat",
// "TConstantInt3", "TConstantFileName"...) holding the reflected property "Value". Typing one
// answers the shared typed constant of its value, so every expression of the data naming the
// same value of the same type reads one node.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "evaluable/Evaluable.h"
#include "evaluable/FunctionResultValueTraits.h"

namespace Qelvane::Evaluable {

template <class T> class TFixedTypeConstant : public TEvaluable {
public:
  // The shared typed constant of Value; the expected type is the typing driver's business.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  // Zero, false, the empty string, file name or token until the data sets it.
  T Value{};
};

#define QEL_DECLARE_FIXED_TYPE_CONSTANT(Class, Type)                                               \
  class Class final : public TFixedTypeConstant<Type> {                                            \
    QEL_DECLARE_CLASS(Class, TEvaluable)                                                           \
    /* "Value", a direct field. */                                                                 \
    static void RegisterProperties(RTTI::TMetaClass *metaClass);                                   \
  };

// The data classes, one per value type: Macro(class name, value type).
// clang-format off
#define QEL_FOR_EACH_FIXED_TYPE_CONSTANT(Macro) \
  Macro(TConstantInteger, std::int32_t) \
  Macro(TConstantUnsigned, std::uint32_t) \
  Macro(TConstantFloat, float) \
  Macro(TConstantFloat2, QelVector<float QEL_RESULT_COMMA 2>) \
  Macro(TConstantFloat3, QelVector<float QEL_RESULT_COMMA 3>) \
  Macro(TConstantFloat4, QelVector<float QEL_RESULT_COMMA 4>) \
  Macro(TConstantInt2, QelVector<int QEL_RESULT_COMMA 2>) \
  Macro(TConstantInt3, QelVector<int QEL_RESULT_COMMA 3>) \
  Macro(TConstantInt4, QelVector<int QEL_RESULT_COMMA 4>) \
  Macro(TConstantBool, bool) \
  Macro(TConstantString, TQelString<char>) \
  Macro(TConstantWideString, TQelString<char16_t>) \
  Macro(TConstantFileName, TFileName) \
  Macro(TConstantLocalisationToken, TLocalisationToken)
// clang-format on

QEL_FOR_EACH_FIXED_TYPE_CONSTANT(QEL_DECLARE_FIXED_TYPE_CONSTANT)
#undef QEL_DECLARE_FIXED_TYPE_CONSTANT

} // namespace Qelvane::Evaluable
