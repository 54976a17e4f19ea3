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

QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantInteger, std::int32_t)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantUnsigned, std::uint32_t)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantFloat, float)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantFloat2, QelVector<float QEL_RESULT_COMMA 2>)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantFloat3, QelVector<float QEL_RESULT_COMMA 3>)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantFloat4, QelVector<float QEL_RESULT_COMMA 4>)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantInt2, QelVector<int QEL_RESULT_COMMA 2>)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantInt3, QelVector<int QEL_RESULT_COMMA 3>)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantInt4, QelVector<int QEL_RESULT_COMMA 4>)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantBool, bool)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantString, TQelString<char>)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantWideString, TQelString<char16_t>)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantFileName, TFileName)
QEL_DECLARE_FIXED_TYPE_CONSTANT(TConstantLocalisationToken, TLocalisationToken)

#undef QEL_DECLARE_FIXED_TYPE_CONSTANT

} // namespace Qelvane::Evaluable
