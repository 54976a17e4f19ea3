// Well-known names of the file layers, interned once at core start-up so that the hot paths
// compare tokens and extensions instead of texts: platform folder names, data-file extensions,
// mount aliases of the user folders and packs, a few fixed file names and material names.
#pragma once

#include "core/runtime/FastToken.h"
#include "core/runtime/FileExtension.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"

namespace Qelvane {

class TFileSystemConstants {
public:
  TFileSystemConstants();

  // "$", "_Sound" and the platform folder names.
  TQelString<char> Dollar{"$"};
  TQelString<char> SoundSuffix{"_Sound"};
  TQelString<char> XboxFolder{"Xbox"};
  TQelString<char> PS3Folder{"PS3"};
  TQelString<char> LinuxFolder{"Linux"};
  TQelString<char> MacOSFolder{"MacOS"};

  TFileExtension Tga;
  TFileExtension Tgv;
  TFileExtension Png;
  // "SourceFileId", "Ase2NdfBin", "ndf", "cube", "R32", "IFF", "SFormat", "ess", "edat", "sdat",
  // "dat", "baf", "Neu3", "TrueNdfBin", "cpp.PlovarNDFBinDebug".
  TFileExtension DataExtensions[15];
  TFileExtension Boobs;
  // "ndfBin", "dic", "xyz", "Kdt", "UVKdt", "vid", "dlc", "webm".
  TFileExtension ResourceExtensions[8];
  // "*": any extension.
  TFileExtension AnyExtension;
  TFileExtension TgvPc;
  // "tgv_macos", "tgv_360", "tgv_ps3".
  TFileExtension PlatformTgvExtensions[3];

  TMountAliasToken LocalShotDir;
  TMountAliasToken LocalDataDir;
  TMountAliasToken LocalSaveDir;
  TMountAliasToken PlovarPackNotPatchable;
  TMountAliasToken PlovarPackPatchable;
  TMountAliasToken MapDat;

  // "CommonData:Assets/2D/Misc/ToutBlanc.tga", the plain white texture.
  TFileName WhiteTexture;
  // "meshObject_".
  TFileName MeshObjectPrefix;

  // "diffuseTexture", "SpecularLevel", "specularPower", "opacityPowerMax",
  // "reflectionMapToExport", "opacityPower", "technique", "selfIllumPower", "lightDir",
  // "technique", "vitre", "technique", "Camp", "Standard", "verriere", "iconeNoCampColor".
  TQelString<char> MaterialNames[16];
};

// The constants; valid between core start-up and clean-up.
const TFileSystemConstants &GetFileSystemConstants();
// True while they exist.
bool FileSystemConstantsExist();
// Creates them after the file-name and extension tables (core start-up).
void CreateFileSystemConstants();
// Destroys them before those tables (core clean-up).
void DestroyFileSystemConstants();

} // namespace Qelvane
