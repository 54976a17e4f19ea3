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

QEL_FOR_EACH_FIXED_TYPE_CONSTANT(QEL_IMPLEMENT_FIXED_TYPE_CONSTANT)

#undef QEL_IMPLEMENT_FIXED_TYPE_CONSTANT

} // namespace Qelvane::Evaluable
