#include "application/bootstrap/ClassManifest.h"

#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"

namespace Qelvane {

void InstantiateClassManifest() {
  using RTTI::TMetaClassRegistration;
  for (std::uint32_t list = 0; list < TMetaClassRegistration::ListCount; ++list) {
    for (TMetaClassRegistration *record = TMetaClassRegistration::GetFirst(list); record != nullptr;
         record = record->GetNext()) {
      record->GetMetaClassGetter()();
    }
  }
}

void RegisterIgnoredNdfClassNames() {
  RTTI::RegisterSkippedClassNames();
}

} // namespace Qelvane
