// The presentation data that every unit shares: graphic carriers, range and vision circles, path
// lines, the parachute and smoke models, and the names of the effects and shader parameters
// through which the simulation talks to unit depictions. One object, loaded with the game data;
// whoever builds or tints a unit's look reads it. Headless data leaves every graphic nil.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "core/runtime/FastToken.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

// Effect names and shader-parameter names live in their own token tables.
using TEffectNameToken = TFastToken5;
using TShaderParameterToken = TFastToken6;

class TBaseUniteConstantes : public RTTI::TBaseClass,
                             public Meta::TSingleton<TBaseUniteConstantes, 0> {
  QEL_DECLARE_CLASS(TBaseUniteConstantes, RTTI::TBaseClass)
  // The graphic descriptors, each under its member's name.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The effects, in their fixed order.
  enum EEffect : std::uint32_t {
    FumeeNoire,
    FumeeBlanche,
    Impact,
    Propaganda,
    Fanatism,
    Blitz,
    Spy,
    Decryption,
    Revealed,
    Deroute,
    SilenceRadioOn,
    SilenceRadioOff,
    SpiedOn,
    SpiedOff,
    PreDestSound,
    EffectCount
  };
  // The shader parameters, in their fixed order.
  enum EShaderParameter : std::uint32_t {
    AlphaDissimulation,
    CouleurCamp,
    CouleurHighLight,
    CouleurUnderFire,
    SeuilCouleurCamp,
    NiveauDegat,
    NiveauDestruction,
    BatimentDestroyed,
    CouleurSelection,
    NiveauProduction,
    NiveauCapture,
    ShaderParameterCount
  };

  // Interns the effect and shader-parameter names.
  TBaseUniteConstantes();

  // After the base: every graphic descriptor that is set, except the two visibility ranges, in
  // property order, is made loaded and given its defaults.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  TEffectNameToken GetEffectName(EEffect effect) const { return EffectNames[effect]; }
  TShaderParameterToken GetShaderParameterName(EShaderParameter parameter) const {
    return ShaderParameterNames[parameter];
  }
  // The carrier of a unit by the base unit's choice A to H (0 to 7); null past H or when unset.
  TGfxDescriptorPorteur *GetCarrier(std::uint32_t choice) const;

  refptr<TGfxDescriptorPorteur> GfxPorteur_Ghost_OmbreVolant;
  refptr<TGfxDescriptorPorteur> GfxPorteur_Ghost_Batiment;
  refptr<TGfxDescriptorPorteur> GfxPorteur_Ghost_UniteTerrestre;
  refptr<TGfxDescriptorPorteur> GfxPorteur_Ghost_UniteVolante;
  refptr<TGfxDescriptorPorteur> GfxPorteur_OmbreVolant;
  refptr<TGfxDescriptorPorteur> GfxPorteur_Batiment;
  refptr<TGfxDescriptorPorteur> GfxPorteur_UniteTerrestre;
  refptr<TGfxDescriptorPorteur> GfxPorteur_UniteVolante;
  refptr<TGfxDescriptor> GfxPorteur_GroupHelperInfanterie;
  refptr<TGfxDescriptorPathZonePortee> GfxCercleZoneVision;
  refptr<TGfxDescriptorPathZonePortee> GfxCercleZoneVisionSansRayTrace;
  refptr<TGfxDescriptorPathZonePortee> GfxCercleCheminPorteeMax;
  refptr<TGfxDescriptorPathZonePortee> GfxCercleCheminPorteeMaxRaytrace;
  refptr<TGfxDescriptorPath> GfxChemin;
  refptr<TGfxDescriptorPath> GfxCheminAvion;
  refptr<TGfxDescriptorPath> GfxCheminFakeShadowAvion;
  refptr<TGfxDescriptorPath> GfxCheminGhost;
  refptr<TGfxDescriptorModele> GfxParachute;
  refptr<TGfxDescriptorModele> GfxFumigene;
  refptr<TGfxDescriptorInfoPanelEtiquette3D> GfxFumigeneEtiquette;
  refptr<TVisibilityRange> VisibilityRangeInfanterie;
  refptr<TVisibilityRange> VisibilityRangeParachutiste;
  refptr<TGfxDescriptorPathZonePortee> GfxCercleDispersion;

private:
  TEffectNameToken EffectNames[EffectCount];
  TShaderParameterToken ShaderParameterNames[ShaderParameterCount];
};

} // namespace Qelvane::IA
