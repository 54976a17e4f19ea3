// The animated shader-parameter changes of units' depictions by state (extreme stress on and
// off, forest, stealth, forced reveal, out of ammunition, in a building, not revealed, cowering,
// everything off), and the run-time switch of the material sets. One object of the game data,
// the single instance while it lives.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TParamShaderModifier_Constante
    : public RTTI::TBaseClass,
      public Meta::TSingleton<TParamShaderModifier_Constante, 0> {
  QEL_DECLARE_CLASS(TParamShaderModifier_Constante, RTTI::TBaseClass)
  // Every member, in declaration order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Becomes the instance.
  TParamShaderModifier_Constante() : Meta::TSingleton<TParamShaderModifier_Constante, 0>(this) {}

  using TModifier = TParamShaderModifierAnimatedDescriptor;
  TModifier *GetUberstressOn() const { return UberstressOn.Get(); }
  TModifier *GetUberstressOff() const { return UberstressOff.Get(); }
  TModifier *GetStealth() const { return Stealth.Get(); }
  TModifier *GetForceRevealed() const { return ForceRevealed.Get(); }
  TModifier *GetInBuilding() const { return InBuilding.Get(); }
  TModifier *GetNotRevealed() const { return NotRevealed.Get(); }
  TModifier *GetCowering() const { return Cowering.Get(); }

  refptr<TModifier> UberstressOn;
  refptr<TModifier> UberstressOff;
  refptr<TModifier> Forest;
  refptr<TModifier> Stealth;
  refptr<TModifier> ForceRevealed;
  refptr<TModifier> NoMoreAmmoOn;
  refptr<TModifier> NoMoreAmmoOff;
  refptr<TModifier> InBuilding;
  refptr<TModifier> NotRevealed;
  refptr<TModifier> Cowering;
  refptr<TModifier> DeactivateAllMode;
  // The run-time switch of the material sets: a float value cell of the presentation.
  refptr<RTTI::TBaseClass> DeactivateAllMultiRenderTypeMaterialPack;
};

} // namespace Qelvane::IA
