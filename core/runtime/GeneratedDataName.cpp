#include "core/runtime/GeneratedDataName.h"

#include "core/runtime/FileName.h"
#include "core/runtime/FileNameTable.h"
#include "core/runtime/FileSystemConstants.h"
#include "core/runtime/PlatformNames.h"

#include <string>

namespace Qelvane {

namespace {

TFileName Directory(const char *subFolder) {
  const TFileName &root = GetGeneratedDataRoot();
  return (subFolder == nullptr || *subFolder == '\0') ? root : TFileName::Combine(root, subFolder);
}

std::string PlatformSubFolder(unsigned platform, const char *subFolder) {
  std::string text = subFolder != nullptr ? subFolder : "";
  const TFileSystemConstants &constants = GetFileSystemConstants();
  switch (platform) {
  case PlatformXBox360:
    text += constants.XboxFolder.c_str();
    break;
  case PlatformPS3:
    text += constants.PS3Folder.c_str();
    break;
  case PlatformLinux:
    text += constants.LinuxFolder.c_str();
    break;
  case PlatformMacOS:
    text += constants.MacOSFolder.c_str();
    break;
  default:
    break;
  }
  return text;
}

} // namespace

const TFileName &GetGeneratedDataRoot() {
  return Detail::RequireFileNameTable().GetGeneratedDataRoot();
}

bool IsUnderGeneratedData(const TFileName &name, const char *subFolder) {
  return name.IsStrictlyUnder(TFileName::Combine(GetGeneratedDataRoot(), subFolder));
}

bool HasGeneratedDataAlias(const TFileName &name) {
  return name.GetAlias() == GetGeneratedDataRoot().GetAlias();
}

TFileName GetGeneratedDataPath(const TFileName &name, const char *subFolder) {
  const TFileName &root = GetGeneratedDataRoot();
  return TFileName(root.GetAlias(), TFileName::Combine(root, subFolder) + name);
}

TFileName GetGeneratedDataPath(unsigned platform, const TFileName &name, const char *subFolder) {
  return GetGeneratedDataPath(name, PlatformSubFolder(platform, subFolder).c_str());
}

TFileName MakeGeneratedDataName(const TFileName &source, const char *suffix,
                                TFileExtension extension, const char *subFolder) {
  const TFileName directory = Directory(subFolder);
  // A source that is itself generated data loses "Gen" and its alias before being re-rooted.
  const TFileName base = HasGeneratedDataAlias(source) ? source.RemoveFirstComponent() : source;
  const bool hasSuffix = suffix != nullptr && *suffix != '\0';
  if (extension.IsNone() && !hasSuffix) {
    return directory + base;
  }
  std::string text = base.GetNameWithoutExtension().ToStdString();
  if (hasSuffix) {
    text += suffix;
  }
  text += '.';
  text += (extension.IsNone() ? base.GetExtension() : extension).GetText().ToStdString();
  return directory + base.GetParent() + TFileName(text.c_str());
}

TFileName MakeGeneratedDataName(unsigned platform, const TFileName &source, const char *suffix,
                                TFileExtension extension, const char *subFolder) {
  return MakeGeneratedDataName(source, suffix, extension,
                               PlatformSubFolder(platform, subFolder).c_str());
}

} // namespace Qelvane
