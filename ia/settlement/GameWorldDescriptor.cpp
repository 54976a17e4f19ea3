#include "ia/settlement/GameWorldDescriptor.h"

#include "ia/settlement/GameWorldBank.h"
#include "ia/world/WorldControllerDescriptor.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TGameWorldDescriptor, 0, &TGameWorldDescriptor::RegisterProperties)

void TGameWorldDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::uint32_t>::Create(
          "WorldIndex", &TGameWorldDescriptor::WorldIndex)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TWorldControllerDescriptor>>>::Create(
          "Controllers", &TGameWorldDescriptor::Controllers)));
}

TGameWorldDescriptor::~TGameWorldDescriptor() { TGameWorldBank::GetBank().Unregister(this); }

void TGameWorldDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  TGameWorldBank::GetBank().Register(this);
}

} // namespace Qelvane::IA
