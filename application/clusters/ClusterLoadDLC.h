#pragma once
// The step that puts the packs of installed downloadable content and patches in front of the
// base packs: the patchable pack found beside the not-patchable one goes first in "Plovar", and
// the third downloadable pack (when installed) first in "ZZ". Without the base installation's
// not-patchable pack it adds nothing. Its clean-up takes its "Plovar" pack out again; the "ZZ"
// pack stays until the file system goes.
#include "application/clusters/ClusterInitialisation.h"
#include "core/runtime/VirtualNamedCallback.h"
#include "reflection/rtti/QelBValues.h"

#include <memory>

namespace Qelvane {

class TAbstractFileSystemComponent;

class TClusterLoadDLC : public TClusterInitialisation {
  QEL_DECLARE_CLASS(TClusterLoadDLC, TClusterInitialisation)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TClusterLoadDLC();
  ~TClusterLoadDLC() override;

  // Binds the unmount command, finds the version object and adds the packs.
  void DoRun() override;
  // Removes what this step added, last first, and drops the unmount command.
  void DoCleanUp() override;
  // Removes the mounts listed as specific files (the list stays empty: nothing changes).
  void UmountSpecificFileSystem();

  // The version object found at the last run, or null.
  TQelBInteger *GetVersionObject() const { return VersionObject.Get(); }

  TQelString<char> AdditionalPackDescriptorSection;
  TQelString<char> UnmoutSpecificFilesCommand;
  TQelString<char> VersionDLCReleasedName;

private:
  struct TMounted {
    TMountAliasToken Alias;
    // Null: the step mounted the alias itself.
    TAbstractFileSystemComponent *Component;
  };
  void Undo(const TMounted &mounted);

  evector<TMounted> MountedList;
  evector<std::uint32_t> SpecificFiles;
  std::unique_ptr<TVirtualNamedCallback> UnmountCommand;
  refptr<TQelBInteger> VersionObject;
};

} // namespace Qelvane
