#include "core/runtime/FileSystemConstants.h"

#include "core/runtime/Exception.h"

#include <atomic>

namespace Qelvane {

namespace {

std::atomic<TFileSystemConstants *> GlobalConstants{nullptr};

template <std::size_t N> void Fill(TFileExtension (&extensions)[N], const char *const (&texts)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    extensions[i] = TFileExtension(texts[i]);
  }
}

// A name the program spells under one of its own aliases: the alias is registered first, since
// reading a written form only looks aliases up.
TFileName UnderRegisteredAlias(const char *alias, const char *path) {
  return TFileName(TMountAliasToken(alias), TFileName::FromPath(path));
}

} // namespace

TFileSystemConstants::TFileSystemConstants()
    : Tga("tga"), Tgv("tgv"), Png("png"), LocalShotDir("LocalShotDir"),
      LocalDataDir("LocalDataDir"), LocalSaveDir("LocalSaveDir"),
      PlovarPackNotPatchable("PlovarPackNotPatchable"), PlovarPackPatchable("PlovarPackPatchable"),
      MapDat("MapDat"), WhiteTexture(UnderRegisteredAlias("CommonData", "Assets/2D/Misc/ToutBlanc.tga")),
      MeshObjectPrefix("meshObject_"), MaterialNames{"diffuseTexture",
                                                     "SpecularLevel",
                                                     "specularPower",
                                                     "opacityPowerMax",
                                                     "reflectionMapToExport",
                                                     "opacityPower",
                                                     "technique",
                                                     "selfIllumPower",
                                                     "lightDir",
                                                     "technique",
                                                     "vitre",
                                                     "technique",
                                                     "Camp",
                                                     "Standard",
                                                     "verriere",
                                                     "iconeNoCampColor"} {
  // Extensions are numbered in order of first interning: this order is the table's.
  Fill(DataExtensions,
       {"SourceFileId", "Ase2NdfBin", "ndf", "cube", "R32", "IFF", "SFormat", "ess", "edat", "sdat",
        "dat", "baf", "Neu3", "TrueNdfBin", "cpp.PlovarNDFBinDebug"});
  Boobs = TFileExtension("boobs");
  Fill(ResourceExtensions, {"ndfBin", "dic", "xyz", "Kdt", "UVKdt", "vid", "dlc", "webm"});
  AnyExtension = TFileExtension("*");
  TgvPc = TFileExtension("tgv_pc");
  Fill(PlatformTgvExtensions, {"tgv_macos", "tgv_360", "tgv_ps3"});
}

const TFileSystemConstants &GetFileSystemConstants() {
  TFileSystemConstants *constants = GlobalConstants.load(std::memory_order_acquire);
  if (constants == nullptr) {
    throw EException("File-system constants used before the core start-up");
  }
  return *constants;
}

bool FileSystemConstantsExist() {
  return GlobalConstants.load(std::memory_order_acquire) != nullptr;
}

void CreateFileSystemConstants() {
  if (GlobalConstants.load(std::memory_order_acquire) == nullptr) {
    GlobalConstants.store(new TFileSystemConstants(), std::memory_order_release);
  }
}

void DestroyFileSystemConstants() {
  delete GlobalConstants.exchange(nullptr, std::memory_order_acq_rel);
}

} // namespace Qelvane
