// The ndfc program: starts the engine's core and reflection the way the program does (every
// class of the linked areas registered, an empty NDF object database), then runs the command
// line of NdfcCommand.h and prints its messages on standard error.
#include "core/commandbuffers/SoftwareCommandBufferSystem.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/FastToken.h"
#include "core/runtime/ProjectType.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"
#include "tools/ndfc/NdfcCommand.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
  using namespace Qelvane;
  QelCoreStartup();
  StartSoftwareCommandBufferSystem(false);
  RTTI::RegisterReflectionModule();
  RTTI::RegisterSkippedClassNames();
  RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
  int result = 0;
  {
    // The aliases the program always mounts; data may name others with --alias.
    [[maybe_unused]] const TMountAliasToken gameData(GetGameDataAlias());
    [[maybe_unused]] const TMountAliasToken programFolder(TVirtualFileSystem::GetProgDirAlias());
    TNdfDatabase database;
    std::string errors;
    result = Ndfc::RunNdfc(std::vector<std::string>(argv + 1, argv + argc), errors);
    std::fputs(errors.c_str(), stderr);
  }
  RTTI::UnregisterReflectionModule();
  StopSoftwareCommandBufferSystem();
  // The core's clean-up is left to the process exit: meta-classes and the generated-file
  // directory names are made to last until then, and its leak report would only list them.
  return result;
}
