#include "evaluable/FixedTypeConstant.h"

#include "evaluable/TypedEvaluableConstant.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

template <class T>
TAbstractTypedEvaluable *TFixedTypeConstant<T>::CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                                     const TEvaluationContext *,
                                                                     TTypingFrame *frame) {
  return CreateTypedConstant(Value, cache, frame);
}

#define QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(Class, Type)                                             \
  template class TFixedTypeConstant<Type>;                                                         \
  QEL_IMPLEMENT_CLASS(Class, 0, &Class::RegisterProperties)                                        \
  void Class::RegisterProperties(RTTI::TMetaClass *metaClass) {                                    \
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(                                   \
        RTTI::TPropertyFastAndDumbReadWriteField<Type>::Create("Value", &Class::Value)));          \
  }

QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantInteger, std::int32_t)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantUnsigned, std::uint32_t)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantFloat, float)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantFloat2, QelVector<float QEL_RESULT_COMMA 2>)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantFloat3, QelVector<float QEL_RESULT_COMMA 3>)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantFloat4, QelVector<float QEL_RESULT_COMMA 4>)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantInt2, QelVector<int QEL_RESULT_COMMA 2>)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantInt3, QelVector<int QEL_RESULT_COMMA 3>)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantInt4, QelVector<int QEL_RESULT_COMMA 4>)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantBool, bool)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantString, TQelString<char>)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantWideString, TQelString<char16_t>)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantFileName, TFileName)
QEL_IMPLEMENT_FIXED_TYPE_CONSTANT(TConstantLocalisationToken, TLocalisationToken)

#undef QEL_IMPLEMENT_FIXED_TYPE_CONSTANT

} // namespace Qelvane::Evaluable
