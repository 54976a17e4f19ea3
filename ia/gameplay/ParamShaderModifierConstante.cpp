#include "ia/gameplay/ParamShaderModifierConstante.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TParamShaderModifier_Constante, 0,
                    &TParamShaderModifier_Constante::RegisterProperties)

#define QEL_SHADER_MODIFIER_FIELD(name) RegisterFieldProperty(metaClass, #name, &Self::name)

void TParamShaderModifier_Constante::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = TParamShaderModifier_Constante;
  QEL_SHADER_MODIFIER_FIELD(UberstressOn);
  QEL_SHADER_MODIFIER_FIELD(UberstressOff);
  QEL_SHADER_MODIFIER_FIELD(Forest);
  QEL_SHADER_MODIFIER_FIELD(Stealth);
  QEL_SHADER_MODIFIER_FIELD(ForceRevealed);
  QEL_SHADER_MODIFIER_FIELD(NoMoreAmmoOn);
  QEL_SHADER_MODIFIER_FIELD(NoMoreAmmoOff);
  QEL_SHADER_MODIFIER_FIELD(InBuilding);
  QEL_SHADER_MODIFIER_FIELD(NotRevealed);
  QEL_SHADER_MODIFIER_FIELD(Cowering);
  QEL_SHADER_MODIFIER_FIELD(DeactivateAllMode);
  QEL_SHADER_MODIFIER_FIELD(DeactivateAllMultiRenderTypeMaterialPack);
}

#undef QEL_SHADER_MODIFIER_FIELD

} // namespace Qelvane::IA
