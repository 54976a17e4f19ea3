#include "ia/gameplay/WorldConstantes.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TWorldConstantes, 0, &TWorldConstantes::RegisterProperties)

#define QEL_WORLD_CONSTANTES_FIELD(name) RegisterFieldProperty(metaClass, #name, &Self::name)

void TWorldConstantes::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TWorldConstantes;
  QEL_WORLD_CONSTANTES_FIELD(HelperVisibility);
  QEL_WORLD_CONSTANTES_FIELD(GfxTextTempsResteGhostZoom23);
  QEL_WORLD_CONSTANTES_FIELD(GfxTextTempsResteGhostZoom4);
  QEL_WORLD_CONSTANTES_FIELD(GfxTextDebugInfluenceMap);
  QEL_WORLD_CONSTANTES_FIELD(GfxBlipSurUnite);
  QEL_WORLD_CONSTANTES_FIELD(GfxTextDebugIA);
  QEL_WORLD_CONSTANTES_FIELD(GfxTextStun);
  QEL_WORLD_CONSTANTES_FIELD(GfxTextCritic);
  QEL_WORLD_CONSTANTES_FIELD(GfxTextAdjustedArtilleryShot);
  QEL_WORLD_CONSTANTES_FIELD(GfxCheminRunway);
  QEL_WORLD_CONSTANTES_FIELD(GfxCheminLigneDevise);
}

#undef QEL_WORLD_CONSTANTES_FIELD

void TWorldConstantes::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  for (TGfxDescriptor *graphic :
       {static_cast<TGfxDescriptor *>(GfxTextTempsResteGhostZoom23.Get()),
        static_cast<TGfxDescriptor *>(GfxTextTempsResteGhostZoom4.Get()),
        static_cast<TGfxDescriptor *>(GfxTextDebugInfluenceMap.Get()),
        static_cast<TGfxDescriptor *>(GfxBlipSurUnite.Get()),
        static_cast<TGfxDescriptor *>(GfxTextDebugIA.Get()),
        static_cast<TGfxDescriptor *>(GfxTextStun.Get()),
        static_cast<TGfxDescriptor *>(GfxTextCritic.Get()),
        static_cast<TGfxDescriptor *>(GfxTextAdjustedArtilleryShot.Get()),
        static_cast<TGfxDescriptor *>(GfxCheminRunway.Get()),
        static_cast<TGfxDescriptor *>(GfxCheminLigneDevise.Get())}) {
    if (graphic != nullptr) {
      graphic->CallQelLoaded(context);
    }
  }
}

} // namespace Qelvane::IA
