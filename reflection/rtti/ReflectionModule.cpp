#include "reflection/rtti/ReflectionModule.h"

#include "reflection/ndf/NdfGeneratedFileNames.h"
#include "reflection/ndf/NdfNameMarkers.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/DynamicInstance.h"
#include "reflection/rtti/MetaClassRegistry.h"
#include "reflection/rtti/PropertyBlock.h"
#include "reflection/rtti/QelBValues.h"

namespace Qelvane::RTTI {

namespace {

bool ModuleRegistered = false;

// Classes retired from the engine whose objects old data still contains.
constexpr const char *kSkippedClassNames[] = {
    "TAuditViewTextureController",
    "TAuditViewTextureEntry",
    "TBoxAuditRatios",
    "TLayer",
    "TLayerBehavior",
    "TLayerBehaviorRefreshGeoDatabase",
    "TLayerBehaviorShaderGlobalSubstitution",
    "TLayerBehaviorToggleRenderTreeContextFlag",
    "TLayerBehaviorUpdateSharedState",
    "TLevelBuildCadTransaction",
    "TLevelBuildCadImporter",
    "TLevelBuildCadImporterProxy",
    "TMouvementHandler_Parachutiste_Descriptor",
    "TPatternLayers",
    "TPolygonMapperDebug",
    "TSharedLayerState",
    "TSceneryDescriptorNavigationAspect",
    "TShaderDescriptorForScaleFormRenderer",
    "TUniformShaderParameterFromScaleFormBackgroundColor",
    "TUniformShaderParameterFromScaleFormColor",
    "TUniformShaderParameterFromScaleFormCxFormAdd",
    "TUniformShaderParameterFromScaleFormCxFormMul",
    "TUniformShaderParameterFromScaleFormMatrix",
    "TUniformShaderParameterFromScaleFormTexGen",
    "TUniformShaderParameterFromScaleFormTexture",
};

} // namespace

void RegisterReflectionModule() {
  if (ModuleRegistered) {
    return;
  }
  new TMetaClassRegistry();
  new TNdfNameSpecialElements();
  TBaseClass::EnsureMetaClassRegistered(0, nullptr);
  TDynamicInstance::EnsureMetaClassRegistered(TMetaClass::FlagPooled, nullptr);
  TPropertyBlock::EnsureMetaClassRegistered(0, nullptr);
  RegisterQelBValueClasses();
  ModuleRegistered = true;
}

void UnregisterReflectionModule() {
  if (!ModuleRegistered) {
    return;
  }
  ReleaseMirrorMetaClasses();
  TMetaClassRegistry::GetInstance()->ReleaseRegisteredClasses();
  ReleaseNdfGenerationDirectories();
  delete TNdfNameSpecialElements::GetInstance();
  delete TMetaClassRegistry::GetInstance();
  ModuleRegistered = false;
}

bool IsReflectionModuleRegistered() {
  return ModuleRegistered;
}

void RegisterSkippedClassNames() {
  TMetaClassRegistry *registry = TMetaClassRegistry::GetInstance();
  if (registry == nullptr) {
    return;
  }
  for (const char *name : kSkippedClassNames) {
    registry->AddSkippedClassName(TClassNameToken(name));
  }
}

} // namespace Qelvane::RTTI
