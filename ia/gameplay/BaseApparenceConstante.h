// The appearance constants of units: the material sets a unit's depiction takes in each special
// state (fake, camp, construction, forest, stealth, ghost, morphing, appearing...), the feedback
// graphics of each family of unit, the circles of morphing infantry, the visibility range of
// aircraft and the cowering display. One object of the game data, the single instance while it
// lives.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TBase_Apparence_Constante : public RTTI::TBaseClass,
                                  public Meta::TSingleton<TBase_Apparence_Constante, 0> {
  QEL_DECLARE_CLASS(TBase_Apparence_Constante, RTTI::TBaseClass)
  // Every member, in declaration order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Becomes the instance.
  TBase_Apparence_Constante() : Meta::TSingleton<TBase_Apparence_Constante, 0>(this) {}

  // Loads the seven feedback descriptors (once each).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  TMultiRenderTypeMaterialPack *GetMaterialPackFake() const {
    return MultiRenderTypeMaterialPack_Fake.Get();
  }
  TMultiRenderTypeMaterialPack *GetMaterialPackMorphing() const {
    return MultiRenderTypeMaterialPack_Morphing.Get();
  }

  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_Fake;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_Camp;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_Construction;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_Forest;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_ForestStealth;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_Stealth;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_ForceRevealed;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_StealthBuilding;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_GhostUnit;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_GhostBuilding;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_Morphing;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_AppearDisappear;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_AppearDisappearBuilding;
  refptr<TGfxDescriptor> GfxFeedback_Vehicule;
  refptr<TGfxDescriptor> GfxFeedback_Infanterie;
  refptr<TGfxDescriptor> GfxFeedback_Avion;
  refptr<TGfxDescriptor> GfxFeedback_Fake;
  refptr<TGfxDescriptor> GfxFeedback_Truck;
  refptr<TGfxDescriptor> GfxFeedback_Building;
  refptr<TGfxDescriptor> GfxFeedback_Infanterie_Support;
  refptr<TGfxDescriptorCircle> GfxFeedback_HaloInfanterie_Morphe;
  refptr<TGfxDescriptorCircle> GfxFeedback_HighlightInfanterie_Morphe;
  refptr<TVisibilityRange> VisibilityRangeForAvion;
  bool Cowering_Show = false;
  float Cowering_SeuilActivation = 0.0f;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_InBuilding;
  refptr<TMultiRenderTypeMaterialPack> MultiRenderTypeMaterialPack_InBuildingStealth;
  // The run-time switch of the material sets: a float value cell of the presentation.
  refptr<RTTI::TBaseClass> DeactivateAllMultiRenderTypeMaterialPack;
};

} // namespace Qelvane::IA
