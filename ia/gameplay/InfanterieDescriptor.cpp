#include "ia/gameplay/InfanterieDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TInfanterieDescriptor, 0, &TInfanterieDescriptor::RegisterProperties)

void TInfanterieDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TInfanterieDescriptor;
  RegisterFieldProperty(metaClass, "GfxDescriptorIconeCadavre", &Self::GfxDescriptorIconeCadavre);
  RegisterFieldProperty(metaClass, "GfxDescriptorFusilier", &Self::GfxDescriptorFusilier);
  RegisterFieldProperty(metaClass, "GfxDescriptorBazooka", &Self::GfxDescriptorBazooka);
}

void TInfanterieDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  for (TGfxDescriptor *graphic : {GfxDescriptorIconeCadavre.Get(),
                                  static_cast<TGfxDescriptor *>(GfxDescriptorFusilier.Get()),
                                  static_cast<TGfxDescriptor *>(GfxDescriptorBazooka.Get())}) {
    if (graphic != nullptr) {
      graphic->CallQelLoaded(context);
      graphic->BindOwner(this);
    }
  }
}

} // namespace Qelvane::IA
