#include "core3d/gamedesign/LevelBuildItemAddOnName.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/FieldPropertyRegistration.h"
#include "reflection/rtti/Property.h"

#include <string>

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TLevelBuildItemAddOn_Name, 0, &TLevelBuildItemAddOn_Name::RegisterProperties)

void TLevelBuildItemAddOn_Name::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using TSelf = TLevelBuildItemAddOn_Name;
  RTTI::RegisterFieldProperty(metaClass, "Name", &TSelf::Name);
  RTTI::RegisterFieldProperty(metaClass, "Ranking", &TSelf::Ranking);
  RTTI::RegisterFieldProperty(metaClass, "GUID", &TSelf::GUID);
  const refptr<RTTI::TProperty<bool, TSelf>> customAction =
      RTTI::TProperty<bool, TSelf>::Create("CustomAction");
  customAction->SetGetterMethod(&TSelf::GetCustomActionProperty);
  customAction->SetSetterMethod(&TSelf::SetCustomActionProperty);
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(customAction.Get()));
}

TLevelBuildItemAddOn_Name::~TLevelBuildItemAddOn_Name() = default;

refptr<TLevelBuildItemAddOn_Name> TLevelBuildItemAddOn_Name::CreateWithIdentity() {
  refptr<TLevelBuildItemAddOn_Name> addOn(new TLevelBuildItemAddOn_Name());
  addOn->GUID.Create();
  return addOn;
}

void TLevelBuildItemAddOn_Name::QelLoaded(RTTI::TQelLoadedContext *context) {
  RTTI::TBaseClass::QelLoaded(context);
  if (GUID.IsEmpty()) {
    GUID.Create();
  }
}

void TLevelBuildItemAddOn_Name::MakeAutoName(TQelString<char> &name, std::int32_t index) {
  name = ("AutoName_" + std::to_string(index)).c_str();
}

void TLevelBuildItemAddOn_Name::ResetIdentity() {
  Name = TQelString<char>();
  GUID.Clear();
  GUID.Create();
}

void TLevelBuildItemAddOn_Name::CreateGroupAddOn(refptr<TLevelBuildItemAddOn_Name> &addOn) {
  if (addOn == nullptr) {
    addOn = CreateWithIdentity();
  }
}

void TLevelBuildItemAddOn_Name::UpdateRanking() {}

void TLevelBuildItemAddOn_Name::CustomAction() {}

} // namespace Qelvane
