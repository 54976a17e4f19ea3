// What the two kinds of data-pack component share: the pack's header, its name index and the
// lookup of a file's entry, with a one-entry cache for the usual sequence of questions about one
// file (exists, then information, then open). A data pack is one file holding many game files
// behind a fixed header and a name index; packs are mounted in the virtual file system so that
// the files inside are found, read and listed by their ordinary names.
#pragma once

#include "core/files/DataPackHeader.h"
#include "core/files/FileSystemComponent.h"
#include "core/runtime/CriticalSection.h"

#include <cstdint>

namespace Qelvane {

// A file's place in its pack: offset from the start of the data area, and length.
struct TDataPackEntry {
  std::uint32_t Offset = 0;
  std::uint32_t Length = 0;
};

class TAbstractDataPackComponent : public TAbstractFileSystemComponent {
public:
  // A pack of the given length whose header has been checked.
  TAbstractDataPackComponent(const TDataPackHeader &header, const TFileName &name,
                             std::uint32_t packLength);

  // Packs are read-only.
  bool DeleteFile(const TFileName &) override { return false; }
  bool IsWritable() override { return false; }
  // The index holds the file.
  bool FileExists(const TFileName &name) override;
  // The entry's length and a time of 0 (packs keep no times).
  bool GetFileInfo(const TFileName &name, std::uint32_t *size, std::uint32_t *time) override;
  // The files of the directory found in the index (with the extension unless none; directly in
  // it, or anywhere below it when recursive).
  void ListDirectory(TFileListCollector &list, const TFileName &directory, TFileExtension extension,
                     bool recursive) override;

  // The file's entry; false when the pack has no index or no such file.
  bool Lookup(const TFileName &name, TDataPackEntry &entry);
  // The file's entry and the bytes to serve from `offset`: the requested length, or what is left
  // of the file when that is 0 or more. False with status 1 (no such file) or 260 (offset beyond
  // the file).
  bool LookupRange(const TFileName &name, std::uint32_t offset, std::uint32_t length,
                   TDataPackEntry &entry, std::uint32_t &served, int &status);
  // True when the pack has a name index (a pack without one is never mounted by revision).
  bool HasIndex() const { return Index != nullptr; }
  const TDataPackHeader &GetHeader() const { return Header; }
  const TFileName &GetPackName() const { return PackName; }
  // Lookups answered by the cache, and those that walked the index.
  std::uint32_t GetCacheHits() const { return CacheHits; }
  std::uint32_t GetCacheMisses() const { return CacheMisses; }

protected:
  // Checks the index block (inside the pack, every entry inside the pack) and adopts it; false
  // when it does not hold together.
  bool AdoptIndex(const unsigned char *index);

  TDataPackHeader Header;
  const unsigned char *Index = nullptr;
  TFileName PackName;
  std::uint32_t PackLength;

private:
  TCriticalSection CacheLock;
  // The last name looked up (without alias; held, so that its path is not reused by another).
  TFileName CachedName;
  bool CacheValid = false;
  bool CachedFound = false;
  TDataPackEntry CachedEntry;
  std::uint32_t CacheHits = 0;
  std::uint32_t CacheMisses = 0;
};

} // namespace Qelvane
