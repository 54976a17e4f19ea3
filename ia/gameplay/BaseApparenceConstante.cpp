#include "ia/gameplay/BaseApparenceConstante.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TBase_Apparence_Constante, 0, &TBase_Apparence_Constante::RegisterProperties)

#define QEL_APPARENCE_FIELD(name) RegisterFieldProperty(metaClass, #name, &Self::name)

void TBase_Apparence_Constante::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TBase_Apparence_Constante;
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_Fake);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_Camp);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_Construction);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_Forest);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_ForestStealth);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_Stealth);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_ForceRevealed);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_StealthBuilding);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_GhostUnit);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_GhostBuilding);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_Morphing);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_AppearDisappear);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_AppearDisappearBuilding);
  QEL_APPARENCE_FIELD(GfxFeedback_Vehicule);
  QEL_APPARENCE_FIELD(GfxFeedback_Infanterie);
  QEL_APPARENCE_FIELD(GfxFeedback_Avion);
  QEL_APPARENCE_FIELD(GfxFeedback_Fake);
  QEL_APPARENCE_FIELD(GfxFeedback_Truck);
  QEL_APPARENCE_FIELD(GfxFeedback_Building);
  QEL_APPARENCE_FIELD(GfxFeedback_Infanterie_Support);
  QEL_APPARENCE_FIELD(GfxFeedback_HaloInfanterie_Morphe);
  QEL_APPARENCE_FIELD(GfxFeedback_HighlightInfanterie_Morphe);
  QEL_APPARENCE_FIELD(VisibilityRangeForAvion);
  QEL_APPARENCE_FIELD(Cowering_Show);
  QEL_APPARENCE_FIELD(Cowering_SeuilActivation);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_InBuilding);
  QEL_APPARENCE_FIELD(MultiRenderTypeMaterialPack_InBuildingStealth);
  QEL_APPARENCE_FIELD(DeactivateAllMultiRenderTypeMaterialPack);
}

#undef QEL_APPARENCE_FIELD

void TBase_Apparence_Constante::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  for (TGfxDescriptor *graphic :
       {GfxFeedback_Vehicule.Get(), GfxFeedback_Infanterie.Get(), GfxFeedback_Avion.Get(),
        GfxFeedback_Fake.Get(), GfxFeedback_Truck.Get(), GfxFeedback_Building.Get(),
        GfxFeedback_Infanterie_Support.Get()}) {
    if (graphic != nullptr) {
      graphic->CallQelLoaded(context);
    }
  }
}

} // namespace Qelvane::IA
