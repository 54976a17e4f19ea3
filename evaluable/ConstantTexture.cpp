#include "evaluable/ConstantTexture.h"

#include "evaluable/EvaluableOnceReport.h"
#include "evaluable/MeshMaterialServices.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::Evaluable {

QEL_IMPLEMENT_CLASS(TConstantTexture, 0, &TConstantTexture::RegisterProperties)

void TConstantTexture::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<refptr<RTTI::TBaseClass>>::Create(
          "MeshMaterial", &TConstantTexture::MeshMaterial)));
}

void TConstantTexture::QelLoaded(RTTI::TQelLoadedContext *context) {
  TEvaluable::QelLoaded(context);
  if (MeshMaterial.Get() == nullptr) {
    return;
  }
  IMeshMaterialServices *services = GetMeshMaterialServices();
  if (services == nullptr) {
    ReportEvaluableProblemOnce("TConstantTexture", TQelString<char>("no mesh material services"),
                               TQelString<char>("TConstantTexture : no mesh material services "
                                                "are installed; the texture has no group"));
    return;
  }
  const std::vector<IMeshMaterialServices::TTextureEntry> textures =
      services->PostLoadAndListTextures(*MeshMaterial);
  if (textures.empty()) {
    return;
  }
  const refptr<RTTI::TBaseClass> made = services->CreateFromDescription(*MeshMaterial);
  for (const IMeshMaterialServices::TTextureEntry &texture : textures) {
    if (texture.Flag) {
      continue;
    }
    IMeshMaterialServices::TTextureGroup group;
    if (services->FindTextureGroup(texture.File, group) ||
        services->FindTextureGroup(services->ResolveMountAlias(texture.File), group)) {
      TextureGroupIndex = group.Grouped ? group.Index : NoTextureGroup;
    }
  }
  if (made.Get() != nullptr) {
    services->FinishMaterial(*made);
  }
}

TAbstractTypedEvaluable *TConstantTexture::CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                                const TEvaluationContext *,
                                                                TTypingFrame *frame) {
  return CreateTypedConstant(TextureGroupIndex, cache, frame);
}

} // namespace Qelvane::Evaluable
