#include "ia/gameplay/BaseUniteConstantes.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TBaseUniteConstantes, 0, &TBaseUniteConstantes::RegisterProperties)

namespace {

constexpr const char *kUnitEffectNames[TBaseUniteConstantes::EffectCount] = {
    "fumee_noire", "fumee_blanche",    "impact",
    "propaganda",  "fanatism",         "blitz",
    "spy",         "decryption",       "revealed",
    "deroute",     "silence_radio_on", "silence_radio_off",
    "spied_on",    "spied_off",        "PreDestSound"};

constexpr const char *kUnitShaderParameterNames[TBaseUniteConstantes::ShaderParameterCount] = {
    "AlphaDissimulation", "CouleurCamp",      "CouleurHighLight",  "CouleurUnderFire",
    "SeuilCouleurCamp",   "NiveauDegat",      "NiveauDestruction", "BatimentDestroyed",
    "CouleurSelection",   "NiveauProduction", "NiveauCapture"};

} // namespace

#define QEL_UNIT_CONSTANT(name) RegisterFieldProperty(metaClass, #name, &Self::name)

void TBaseUniteConstantes::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TBaseUniteConstantes;
  QEL_UNIT_CONSTANT(GfxPorteur_Ghost_OmbreVolant);
  QEL_UNIT_CONSTANT(GfxPorteur_Ghost_Batiment);
  QEL_UNIT_CONSTANT(GfxPorteur_Ghost_UniteTerrestre);
  QEL_UNIT_CONSTANT(GfxPorteur_Ghost_UniteVolante);
  QEL_UNIT_CONSTANT(GfxPorteur_OmbreVolant);
  QEL_UNIT_CONSTANT(GfxPorteur_Batiment);
  QEL_UNIT_CONSTANT(GfxPorteur_UniteTerrestre);
  QEL_UNIT_CONSTANT(GfxPorteur_UniteVolante);
  QEL_UNIT_CONSTANT(GfxPorteur_GroupHelperInfanterie);
  QEL_UNIT_CONSTANT(GfxCercleZoneVision);
  QEL_UNIT_CONSTANT(GfxCercleZoneVisionSansRayTrace);
  QEL_UNIT_CONSTANT(GfxCercleCheminPorteeMax);
  QEL_UNIT_CONSTANT(GfxCercleCheminPorteeMaxRaytrace);
  QEL_UNIT_CONSTANT(GfxChemin);
  QEL_UNIT_CONSTANT(GfxCheminAvion);
  QEL_UNIT_CONSTANT(GfxCheminFakeShadowAvion);
  QEL_UNIT_CONSTANT(GfxCheminGhost);
  QEL_UNIT_CONSTANT(GfxParachute);
  QEL_UNIT_CONSTANT(GfxFumigene);
  QEL_UNIT_CONSTANT(GfxFumigeneEtiquette);
  QEL_UNIT_CONSTANT(VisibilityRangeInfanterie);
  QEL_UNIT_CONSTANT(VisibilityRangeParachutiste);
  QEL_UNIT_CONSTANT(GfxCercleDispersion);
}

#undef QEL_UNIT_CONSTANT

TBaseUniteConstantes::TBaseUniteConstantes() : TSingleton(this) {
  for (std::uint32_t i = 0; i < EffectCount; ++i) {
    EffectNames[i] = TEffectNameToken(kUnitEffectNames[i]);
  }
  for (std::uint32_t i = 0; i < ShaderParameterCount; ++i) {
    ShaderParameterNames[i] = TShaderParameterToken(kUnitShaderParameterNames[i]);
  }
}

void TBaseUniteConstantes::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  TGfxDescriptor *const graphics[] = {GfxPorteur_Ghost_OmbreVolant.Get(),
                                      GfxPorteur_Ghost_Batiment.Get(),
                                      GfxPorteur_Ghost_UniteTerrestre.Get(),
                                      GfxPorteur_Ghost_UniteVolante.Get(),
                                      GfxPorteur_OmbreVolant.Get(),
                                      GfxPorteur_Batiment.Get(),
                                      GfxPorteur_UniteTerrestre.Get(),
                                      GfxPorteur_UniteVolante.Get(),
                                      GfxPorteur_GroupHelperInfanterie.Get(),
                                      GfxCercleZoneVision.Get(),
                                      GfxCercleZoneVisionSansRayTrace.Get(),
                                      GfxCercleCheminPorteeMax.Get(),
                                      GfxCercleCheminPorteeMaxRaytrace.Get(),
                                      GfxChemin.Get(),
                                      GfxCheminAvion.Get(),
                                      GfxCheminFakeShadowAvion.Get(),
                                      GfxCheminGhost.Get(),
                                      GfxParachute.Get(),
                                      GfxFumigene.Get(),
                                      GfxFumigeneEtiquette.Get(),
                                      GfxCercleDispersion.Get()};
  for (TGfxDescriptor *graphic : graphics) {
    if (graphic != nullptr) {
      graphic->CallQelLoaded(context);
      graphic->CopyDefaultsFrom(nullptr);
    }
  }
}

TGfxDescriptorPorteur *TBaseUniteConstantes::GetCarrier(std::uint32_t choice) const {
  const refptr<TGfxDescriptorPorteur> *const carriers[] = {
      &GfxPorteur_Ghost_OmbreVolant,  &GfxPorteur_Ghost_Batiment, &GfxPorteur_Ghost_UniteTerrestre,
      &GfxPorteur_Ghost_UniteVolante, &GfxPorteur_OmbreVolant,    &GfxPorteur_Batiment,
      &GfxPorteur_UniteTerrestre,     &GfxPorteur_UniteVolante};
  return choice < 8 ? carriers[choice]->Get() : nullptr;
}

} // namespace Qelvane::IA
