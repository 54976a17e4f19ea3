// The world's presentation constants: the texts, labels, blips and path lines that the battle
// draws over units and placement ghosts, and the helpers that show what a unit sees. One object
// of the game data, the single instance while it lives.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TWorldConstantes : public RTTI::TBaseClass, public Meta::TSingleton<TWorldConstantes, 0> {
  QEL_DECLARE_CLASS(TWorldConstantes, RTTI::TBaseClass)
  // "HelperVisibility" and the ten graphic descriptors, in declaration order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Becomes the instance.
  TWorldConstantes() : Meta::TSingleton<TWorldConstantes, 0>(this) {}

  // Loads the ten graphic descriptors (once each).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  refptr<THelperVisibility> HelperVisibility;
  refptr<TGfxDescriptorTexte> GfxTextTempsResteGhostZoom23;
  refptr<TGfxDescriptorTexte> GfxTextTempsResteGhostZoom4;
  refptr<TGfxDescriptorTexte> GfxTextDebugInfluenceMap;
  refptr<TGfxDescriptorPorteur> GfxBlipSurUnite;
  refptr<TGfxDescriptorDebugLabel> GfxTextDebugIA;
  refptr<TGfxDescriptorDebugLabel> GfxTextStun;
  refptr<TGfxDescriptorDebugLabel> GfxTextCritic;
  refptr<TGfxDescriptorDebugLabel> GfxTextAdjustedArtilleryShot;
  refptr<TGfxDescriptorPath> GfxCheminRunway;
  refptr<TGfxDescriptorPath> GfxCheminLigneDevise;
};

} // namespace Qelvane::IA
