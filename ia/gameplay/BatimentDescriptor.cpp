#include "ia/gameplay/BatimentDescriptor.h"

#include "ia/data/FieldRegistration.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DataErrorReport.h"

namespace Qelvane::IA {

QEL_IMPLEMENT_CLASS(TBatimentDescriptor, 0, &TBatimentDescriptor::RegisterProperties)

void TBatimentDescriptor::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterFieldProperty(metaClass, "TypeBatiment", &TBatimentDescriptor::TypeBatiment);
}

void TBatimentDescriptor::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  SetTypeBatiment(TypeBatiment);
}

void TBatimentDescriptor::SetTypeBatiment(std::int32_t type) {
  if (type < 0 || type >= kTypeCount) {
    // Every reader indexes the 25 lists of a side with it.
    RTTI::ReportDataError(__LINE__, u"TBatimentDescriptor.TypeBatiment lies outside 0 to 24", {});
    type = 0;
  }
  TypeBatiment = type;
}

std::int32_t GetTypeBatimentOf(const TUniteDescriptor *kind) {
  const auto *building = dynamic_cast<const TBatimentDescriptor *>(kind);
  return building != nullptr ? building->GetTypeBatiment() : 0;
}

} // namespace Qelvane::IA
