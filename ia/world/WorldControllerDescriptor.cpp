#include "ia/world/WorldControllerDescriptor.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <cmath>

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TWorldControllerDescriptor, 0, &TWorldControllerDescriptor::RegisterProperties)

void TWorldControllerDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TWorldControllerDescriptor;
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TControllerNameToken>::Create("Name", &Self::Name)));
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<float>::Create(
          "SecondsBetweenUpdate", &Self::SecondsBetweenUpdate)));
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create(
          "NeedIndexedModules", &Self::NeedIndexedModules)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create("NeedUnitIds", &Self::NeedUnitIds)));
}

float TWorldControllerDescriptor::TicksPerSecond() {
  static const float ticksPerSecond = [] {
    volatile float tick = 0.2f;
    return 1.0f / tick;
  }();
  return ticksPerSecond;
}

void TWorldControllerDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  TicksBetweenUpdate = static_cast<std::int32_t>(std::floor(SecondsBetweenUpdate * TicksPerSecond()));
}

TWorldController *TWorldControllerDescriptor::CreateController(void *) const { return nullptr; }

} // namespace Qelvane::IA
