// mapgen, the map generator: mapgen <generated data folder> <transaction> <description> <output>.
// It starts the engine, mounts the folder where ndfc wrote the compiled data as "Plovar" and the
// output folder as "DATASMAP", sets up the terrain registry, loads the transaction and writes the
// files of the map description found at the given path (TMapDescription, MapDescription.h).
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/platform/Files.h"
#include "core/runtime/CoreStartup.h"
#include "ia/GameType.h"
#include "ia/phases/KordaneTerrainsManager.h"
#include "reflection/ndf/NDFTransaction.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"
#include "reflection/rtti/ReflectionModule.h"
#include "tools/mapgen/MapDescription.h"
#include "tools/mapgen/MapGenerator.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace Qelvane;

// The folder of the zone mesh under the map's folder ("DATASMAP:/Surfaces/Zones.mesh").
constexpr const char *kSurfacesFolder = "/Surfaces";

int GenerateMap(const char *dataFolder, const char *transactionName, const char *descriptionPath,
                const std::string &outputFolder) {
  if (Platform::CreateFolders(outputFolder + kSurfacesFolder) != 0) {
    std::fprintf(stderr, "mapgen: cannot create %s%s\n", outputFolder.c_str(), kSurfacesFolder);
    return 1;
  }
  // Sight concealment, and with it the vision cache, belongs to the tactical game.
  IA::SetGameType(IA::kGameTypeKordane);
  auto database = std::make_unique<TNdfDatabase>();
  TVirtualFileSystem files;
  files.Mount(TMountAliasToken("Plovar"), new TFileSystemComponentRealDisk(dataFolder, false));
  files.Mount(TMountAliasToken("DATASMAP"),
              new TFileSystemComponentRealDisk(outputFolder.c_str(), true));
  auto terrains = std::make_unique<IA::TKordaneTerrainsManager>();
  refptr<TNDFTransaction> transaction(
      static_cast<TNDFTransaction *>(TNDFTransaction::StaticMetaClass()->CreateInstance()));
  transaction->BaseName = TFileName::FromPath(transactionName);
  if (!transaction->Load()) {
    std::fprintf(stderr, "mapgen: cannot load the %s data\n", transactionName);
    return 1;
  }
  int status = 0;
  refptr<RTTI::TBaseClass> object;
  database->GetObjectAtPath(TNdfName(descriptionPath), object);
  const auto *map = MapGen::TMapDescription::StaticMetaClass()->IsKindOf(object.Get())
                        ? static_cast<const MapGen::TMapDescription *>(object.Get())
                        : nullptr;
  std::string error;
  if (map == nullptr) {
    std::fprintf(stderr, "mapgen: no map description at %s\n", descriptionPath);
    status = 1;
  } else if (!MapGen::GenerateMapFiles(*map, error)) {
    std::fprintf(stderr, "mapgen: %s\n", error.c_str());
    status = 1;
  }
  object = nullptr;
  transaction->Unload();
  return status;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: mapgen <generated data folder> <transaction> <description path> "
                         "<output folder>\n");
    return 2;
  }
  QelCoreStartup();
  RTTI::RegisterReflectionModule();
  RTTI::RegisterClassesOfList(RTTI::TMetaClassRegistration::DefaultList);
  const int status = GenerateMap(argv[1], argv[2], argv[3], argv[4]);
  RTTI::UnregisterReflectionModule();
  QelCoreCleanup();
  return status;
}
