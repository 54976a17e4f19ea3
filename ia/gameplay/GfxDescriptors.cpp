#include "ia/gameplay/GfxDescriptors.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TGfxDescriptor, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorPorteur, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorPathZonePortee, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorPath, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorModele, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorInfoPanelEtiquette3D, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorStateDBWriter, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorDepictionFacade, 0, nullptr)
QEL_IMPLEMENT_CLASS(TVisibilityRange, 0, nullptr)
QEL_IMPLEMENT_CLASS(TSoundMotorDescriptor, 0, nullptr)
QEL_IMPLEMENT_CLASS(TUIResourceTexture, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorTexte, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorDebugLabel, 0, nullptr)
QEL_IMPLEMENT_CLASS(TGfxDescriptorCircle, 0, nullptr)
QEL_IMPLEMENT_CLASS(THelperVisibility, 0, nullptr)
QEL_IMPLEMENT_CLASS(TMultiRenderTypeMaterialPack, 0, nullptr)
QEL_IMPLEMENT_CLASS(TParamShaderModifierAnimatedDescriptor, 0, nullptr)

void TGfxDescriptor::BindOwner(const TUniteDescriptor *) {}

void TGfxDescriptor::CopyDefaultsFrom(const TGfxDescriptor *) {}

} // namespace Qelvane::IA
