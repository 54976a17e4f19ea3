// A component that stands for a path under another alias: "Maps" may be a link to "ProgDir" with
// the path "Maps/PC". Every request gets the link's path put in front and goes to the component
// mounted under the target alias, which is looked up once, when the link is built: the target must
// be mounted before the link and stay mounted while the link is used.
#pragma once

#include "core/files/FileSystemComponent.h"

namespace Qelvane {

class TFileSystemComponentLink : public TAbstractFileSystemComponent {
public:
  // A link to the target name's path under the target alias.
  TFileSystemComponentLink(TMountAliasToken targetAlias, const TFileName &targetName);

  bool FileExists(const TFileName &name) override;
  bool GetFileInfo(const TFileName &name, std::uint32_t *size, std::uint32_t *time) override;
  std::unique_ptr<TAbstractReadHandle> OpenReadHandle(const TFileName &name, int &status) override;
  refptr<TAbstractMemoryStream> OpenStream(TMountAliasToken alias, const TFileName &name,
                                           int openFlags, std::uint32_t offset,
                                           std::uint32_t length, int &status) override;
  refptr<TNativeFileStream> OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                             int openFlags, std::uint32_t &offset,
                                             std::uint32_t &size, int &status) override;
  bool DeleteFile(const TFileName &name) override;
  // The target's listing of the linked directory, with the names made relative to the link again
  // so that they open through it.
  void ListDirectory(TFileListCollector &list, const TFileName &directory, TFileExtension extension,
                     bool recursive) override;
  // The target's answer.
  bool IsWritable() override;
  bool SaveFile(const TFileName &name, const void *data, std::uint32_t size, int &status) override;

  TMountAliasToken GetTargetAlias() const { return TargetAlias; }
  // The component found under the target alias when the link was built (null when none was).
  TAbstractFileSystemComponent *GetTarget() const { return Target; }
  // The path put in front of requests.
  const TFileName &GetPathPrefix() const { return PathPrefix; }

private:
  // The requested path under the link's path.
  TFileName Redirect(const TFileName &name) const;

  TMountAliasToken TargetAlias;
  TFileName PathPrefix;
  TFileName TargetName;
  TAbstractFileSystemComponent *Target;
};

} // namespace Qelvane
