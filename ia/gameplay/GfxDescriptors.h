// The graphic descriptors that unit kinds and the unit constants name: the depiction of a unit,
// its icon and corpse, the carriers that hold a unit's graphics, range circles, path lines,
// models, labels and the other presentation data. The simulation only holds references to them
// and hands them on; the presentation layer completes these classes with their properties and
// their instances. Until then data naming them loads with the bare classes, and headless data
// leaves the references nil.
#pragma once

#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TUniteDescriptor;

class TGfxDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TGfxDescriptor, RTTI::TBaseClass)
  // Takes the unit kind that shows itself through this descriptor (the owner binding); the bare
  // descriptor keeps nothing.
  virtual void BindOwner(const TUniteDescriptor *owner);
  // Gives the sub-descriptors that the data left unset their defaults, from the source
  // descriptor or, for none, the built-in ones; the bare descriptor has none.
  virtual void CopyDefaultsFrom(const TGfxDescriptor *source);
};

// A carrier: the graphic object that holds a unit's graphics on the 3D side.
class TGfxDescriptorPorteur : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorPorteur, TGfxDescriptor)
};
// A range or vision circle drawn on the ground.
class TGfxDescriptorPathZonePortee : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorPathZonePortee, TGfxDescriptor)
};
// A path line drawn on the ground.
class TGfxDescriptorPath : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorPath, TGfxDescriptor)
};
// A model.
class TGfxDescriptorModele : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorModele, TGfxDescriptor)
};
// A 3D label of the information panel.
class TGfxDescriptorInfoPanelEtiquette3D : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorInfoPanelEtiquette3D, TGfxDescriptor)
};
// The writer of a unit's state into its depiction's state database.
class TGfxDescriptorStateDBWriter : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorStateDBWriter, TGfxDescriptor)
};
// A depiction that stands for a whole unit kind (a unit kind with one is flagged at load).
class TGfxDescriptorDepictionFacade : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorDepictionFacade, TGfxDescriptor)
};
// The visibility range of a kind of unit, shown by the presentation.
class TVisibilityRange : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TVisibilityRange, RTTI::TBaseClass)
};
// An engine sound.
class TSoundMotorDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TSoundMotorDescriptor, RTTI::TBaseClass)
};
// A texture of the interface.
class TUIResourceTexture : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TUIResourceTexture, RTTI::TBaseClass)
};
// A text drawn in the world (the remaining time over a placement ghost, debug maps).
class TGfxDescriptorTexte : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorTexte, TGfxDescriptor)
};
// A label drawn over a unit (debug text, stun, critical hit, artillery adjustment).
class TGfxDescriptorDebugLabel : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorDebugLabel, TGfxDescriptor)
};
// A circle drawn around a unit (halo and highlight of morphing infantry).
class TGfxDescriptorCircle : public TGfxDescriptor {
  QEL_DECLARE_CLASS(TGfxDescriptorCircle, TGfxDescriptor)
};
// The helpers that show what a unit sees.
class THelperVisibility : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(THelperVisibility, RTTI::TBaseClass)
};
// A set of materials that replaces a unit's own while it is in a given state (fake, stealth,
// ghost, morphing...).
class TMultiRenderTypeMaterialPack : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMultiRenderTypeMaterialPack, RTTI::TBaseClass)
};
// An animated change of a shader parameter of a unit's depiction.
class TParamShaderModifierAnimatedDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TParamShaderModifierAnimatedDescriptor, RTTI::TBaseClass)
};

} // namespace Qelvane::IA
