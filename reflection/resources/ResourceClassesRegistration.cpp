#include "reflection/resources/ResourceClassesRegistration.h"

#include "reflection/resources/ResourceDescriptorFileList.h"
#include "reflection/resources/ResourceDescriptorFileMap.h"
#include "reflection/resources/ResourceDescriptorOneFile.h"
#include "reflection/resources/ResourceDomain.h"

#include <atomic>

namespace Qelvane {

namespace ResourceClassesRegistrationDetail {
std::atomic<bool> Registered{false};
} // namespace ResourceClassesRegistrationDetail

void RegisterResourceClasses() {
  TResourceDomain::EnsureMetaClassRegistered(0, nullptr);
  TResourceDescriptor::EnsureMetaClassRegistered(0, nullptr);
  TResourceDescriptorWithUsefulnessMask::EnsureMetaClassRegistered(0, nullptr);
  TResourceDescriptorOneFile::EnsureMetaClassRegistered(0, nullptr);
  TResourceDescriptorFileList::EnsureMetaClassRegistered(0, nullptr);
  TResourceDescriptorFileMap::EnsureMetaClassRegistered(0, nullptr);
  ResourceClassesRegistrationDetail::Registered.store(true);
}

void UnregisterResourceClasses() {
  ResourceClassesRegistrationDetail::Registered.store(false);
}

bool AreResourceClassesRegistered() {
  return ResourceClassesRegistrationDetail::Registered.load();
}

} // namespace Qelvane
