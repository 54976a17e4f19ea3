// A component made of several components searched in order: the packs of a game's data, newest
// first, with the disk behind them. It owns its members. Changing the members of a mounted union
// is done under the writer side of the file system's lock.
#pragma once

#include "core/files/FileSystemComponent.h"

#include <memory>
#include <vector>

namespace Qelvane {

class TFileSystemComponentUnion : public TAbstractFileSystemComponent {
public:
  TFileSystemComponentUnion() = default;
  // Deletes the members.
  ~TFileSystemComponentUnion() override;

  // Appends a member (searched last); the union owns it.
  void Add(TAbstractFileSystemComponent *component);
  // Inserts a member at the front (searched first); the union owns it.
  void AddFirst(TAbstractFileSystemComponent *component);
  // Takes a member out without deleting it (the caller owns it again); true when it was there.
  bool Remove(TAbstractFileSystemComponent *component);
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(Members.size()); }
  TAbstractFileSystemComponent *Get(std::uint32_t index) const { return Members[index].get(); }

  // The first member that has the file.
  bool FileExists(const TFileName &name) override;
  bool GetFileInfo(const TFileName &name, std::uint32_t *size, std::uint32_t *time) override;
  // The first handle a member gives (status 0), else status 1.
  std::unique_ptr<TAbstractReadHandle> OpenReadHandle(const TFileName &name, int &status) override;
  // Members in order (only writable ones when writing); the first stream wins, a critical status
  // of a non-tolerant request stops the search. Nothing: 262 when writing, 1 otherwise.
  refptr<TAbstractMemoryStream> OpenStream(TMountAliasToken alias, const TFileName &name,
                                           int openFlags, std::uint32_t offset,
                                           std::uint32_t length, int &status) override;
  // Members in order; the first stream wins with its member's status, a critical status of a
  // non-tolerant request stops the search. Nothing: 1.
  refptr<TNativeFileStream> OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                             int openFlags, std::uint32_t &offset,
                                             std::uint32_t &size, int &status) override;
  // Deletes in the first member that has the file.
  bool DeleteFile(const TFileName &name) override;
  // Every member adds to the same list.
  void ListDirectory(TFileListCollector &list, const TFileName &directory, TFileExtension extension,
                     bool recursive) override;
  // True when any member is writable.
  bool IsWritable() override;
  // The first member's root; empty without members.
  TFileName GetRootName() override;
  // The first writable member that saves it; a critical status stops. Nothing: 262.
  bool SaveFile(const TFileName &name, const void *data, std::uint32_t size, int &status) override;

private:
  std::vector<std::unique_ptr<TAbstractFileSystemComponent>> Members;
};

} // namespace Qelvane
