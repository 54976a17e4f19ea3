#include "reflection/ndf/NdfGeneratedFileNames.h"

#include "core/runtime/FastToken.h"
#include "core/runtime/FileExtension.h"
#include "core/runtime/OnceInit.h"

namespace Qelvane {

namespace NdfGeneratedFileNamesDetail {

struct TGenerationDirectory {
  std::int32_t PlatformCode;
  const char *Path;
  TOnceState State;
  // Made once and released by the reflection's shut-down, never by a static destructor, which
  // would run after the file-name table is gone.
  const TFileName *Name;
};

// The last entry serves every code the others do not name.
TGenerationDirectory GenerationDirectories[] = {
    {NdfPlatformXbox, "GenPlovarXbox", {}, nullptr},
    {NdfPlatformPS3, "GenPlovarPS3", {}, nullptr},
    {NdfPlatformLinux, "GenPlovarLinux", {}, nullptr},
    {NdfPlatformMacOS, "GenPlovarMacOS", {}, nullptr},
    {NdfPlatformEngine, "GenPlovar", {}, nullptr},
};

TFileName JoinBaseName(const TFileName &baseName, std::int32_t platformCode) {
  return GetNdfGenerationDirectory(platformCode) + baseName;
}

} // namespace NdfGeneratedFileNamesDetail

using namespace NdfGeneratedFileNamesDetail;

const TFileName &GetNdfGenerationDirectory(std::int32_t platformCode) {
  constexpr std::size_t count = sizeof(GenerationDirectories) / sizeof(GenerationDirectories[0]);
  TGenerationDirectory *directory = &GenerationDirectories[count - 1];
  for (TGenerationDirectory &candidate : GenerationDirectories) {
    if (candidate.PlatformCode == platformCode) {
      directory = &candidate;
      break;
    }
  }
  if (!directory->State.IsDone()) {
    directory->State.Run([directory] {
      // The alias is made known here: names read before any mounting keep it.
      directory->Name =
          new TFileName(TMountAliasToken("Plovar"), TFileName::FromPath(directory->Path));
    });
  }
  return *directory->Name;
}

void ReleaseNdfGenerationDirectories() {
  for (TGenerationDirectory &directory : GenerationDirectories) {
    delete directory.Name;
    directory.Name = nullptr;
    directory.State.Reset();
  }
}

TFileName GetNdfGeneratedBinaryName(const TFileName &baseName, std::int32_t platformCode) {
  return JoinBaseName(baseName, platformCode) + TFileExtension("cpp.PlovarNDFBin");
}

TFileName GetNdfGeneratedDebugBinaryName(const TFileName &baseName, std::int32_t platformCode) {
  return JoinBaseName(baseName, platformCode) + TFileExtension("cpp.PlovarNDFBinDebug");
}

TFileName GetNdfSourceHashesName(const TFileName &baseName, std::int32_t platformCode) {
  return TFileName::Combine(JoinBaseName(baseName, platformCode), "_SourceHashes") +
         TFileExtension("TrueNdfBin");
}

} // namespace Qelvane
