#include "reflection/resources/ResourceDescriptorWithUsefulnessMask.h"

#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/commandbuffers/SoftwareCommandBufferWritePort.h"
#include "reflection/resources/AllResourceDescriptorGlobalContainer.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/QelLoadedContext.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TResourceDescriptorWithUsefulnessMask, 0,
                    &TResourceDescriptorWithUsefulnessMask::RegisterProperties)

void TResourceDescriptorWithUsefulnessMask::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<std::uint32_t>::Create(
          "UsefulnessMask", &TResourceDescriptorWithUsefulnessMask::UsefulnessMask)));
}

TResourceDescriptorWithUsefulnessMask::~TResourceDescriptorWithUsefulnessMask() {
  TAllResourceDescriptorGlobalContainer *container =
      TAllResourceDescriptorGlobalContainer::GetInstance();
  if (Registered && container != nullptr) {
    container->UnregisterIfActive(this, ResourceKind);
  }
}

void TResourceDescriptorWithUsefulnessMask::QelLoaded(RTTI::TQelLoadedContext *context) {
  RTTI::TBaseClass::QelLoaded(context);
  TAllResourceDescriptorGlobalContainer *container =
      TAllResourceDescriptorGlobalContainer::GetInstance();
  if (container != nullptr && container->IsKindActive(ResourceKind)) {
    container->RegisterInSlot(ResourceKind, this);
    Registered = true;
    return;
  }
  Registered = false;
  if (context == nullptr) {
    // A clone of a loaded descriptor runs its post-load handler outside any load: nothing to
    // defer the load to.
    LoadDirect();
    return;
  }
  context->GetWritePort()->PushCall(
      CreateDeferredMemberCall("TResourceDescriptorWithUsefulnessMask::LoadDirect", this,
                               &TResourceDescriptorWithUsefulnessMask::LoadDirect));
}

bool TResourceDescriptorWithUsefulnessMask::Matches(std::uint16_t a, std::uint16_t b) const {
  return UsefulnessMaskMatches(UsefulnessMask, a, b);
}

} // namespace Qelvane
