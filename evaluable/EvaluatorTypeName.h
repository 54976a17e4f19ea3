// The names operator nodes give their value types in their canonical texts. The texts enter the
// digest that finds generated twins of expression trees, so each name is fixed character for
// character; the raw base-class pointer is "PBaseClass" here although the value-type table calls
// it otherwise.
#pragma once

#include "evaluable/FunctionResultValueTraits.h"

namespace Qelvane::Evaluable {

// TEvaluatorTypeName<T>::Text: the name of value type T in canonical texts.
template <class T> struct TEvaluatorTypeName;

#define QEL_EVALUATOR_TYPE_NAME(Type, Name)                                                        \
  template <> struct TEvaluatorTypeName<Type> { static constexpr const char *Text = Name; };
QEL_EVALUATOR_TYPE_NAME(bool, "bool")
QEL_EVALUATOR_TYPE_NAME(std::int32_t, "int")
QEL_EVALUATOR_TYPE_NAME(std::uint32_t, "unsigned")
QEL_EVALUATOR_TYPE_NAME(float, "float")
QEL_EVALUATOR_TYPE_NAME(TQelString<char>, "estring")
QEL_EVALUATOR_TYPE_NAME(TQelString<char16_t>, "ewstring")
QEL_EVALUATOR_TYPE_NAME(QelVector<float QEL_RESULT_COMMA 2>, "float2")
QEL_EVALUATOR_TYPE_NAME(QelVector<float QEL_RESULT_COMMA 3>, "float3")
QEL_EVALUATOR_TYPE_NAME(QelVector<float QEL_RESULT_COMMA 4>, "float4")
QEL_EVALUATOR_TYPE_NAME(QelVector<int QEL_RESULT_COMMA 2>, "int2")
QEL_EVALUATOR_TYPE_NAME(QelVector<int QEL_RESULT_COMMA 3>, "int3")
QEL_EVALUATOR_TYPE_NAME(QelVector<int QEL_RESULT_COMMA 4>, "int4")
QEL_EVALUATOR_TYPE_NAME(TFileName, "TFileName")
QEL_EVALUATOR_TYPE_NAME(RTTI::TBaseClass *, "PBaseClass")
QEL_EVALUATOR_TYPE_NAME(RTTI::TClassWithVirtualDestructor *, "TClassWithVirtualDestructor*")
QEL_EVALUATOR_TYPE_NAME(RTTI::TClassWithoutVirtualDestructor *, "TClassWithoutVirtualDestructor*")
#undef QEL_EVALUATOR_TYPE_NAME

} // namespace Qelvane::Evaluable
