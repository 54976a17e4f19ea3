#include "evaluable/Intrinsic.h"

#include "evaluable/SourcePositionProperties.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

QEL_IMPLEMENT_CLASS(TIntrinsic, 0, &TIntrinsic::RegisterProperties)
QEL_IMPLEMENT_CLASS(TUnaryIntrinsic, 0, nullptr)
QEL_IMPLEMENT_CLASS(TBinaryIntrinsic, 0, nullptr)
QEL_IMPLEMENT_CLASS(TTernaryIntrinsic, 0, nullptr)

void TIntrinsic::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TFastToken10>::Create(
          "_ShortDatabaseName", &TIntrinsic::_ShortDatabaseName)));
  RegisterSourcePositionProperties<TIntrinsic>(metaClass);
}

} // namespace Qelvane::Evaluable
