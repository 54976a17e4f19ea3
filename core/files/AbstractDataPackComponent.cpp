#include "core/files/AbstractDataPackComponent.h"

#include "core/files/DataPackIndex.h"
#include "core/files/FileListCollector.h"

#include <cstring>
#include <new>

namespace Qelvane {

namespace {

TDataPackEntry ReadEntry(const unsigned char *payload) {
  TDataPackEntry entry;
  std::memcpy(&entry.Offset, payload, 4);
  std::memcpy(&entry.Length, payload + 4, 4);
  return entry;
}

// An entry lies inside the pack when data offset + entry offset + length does not pass its end.
struct TEntryBounds {
  std::uint64_t DataOffset;
  std::uint64_t PackLength;
};

bool EntryInsidePack(const unsigned char *payload, void *context) {
  const auto &bounds = *static_cast<const TEntryBounds *>(context);
  const TDataPackEntry entry = ReadEntry(payload);
  return bounds.DataOffset + entry.Offset + entry.Length <= bounds.PackLength;
}

struct TListing {
  TFileListCollector *List;
  TFileName Directory;
  TFileExtension Extension;
  bool Recursive;
};

bool AddListedFile(const TFileName &name, const unsigned char *, void *context) {
  const auto &listing = *static_cast<const TListing *>(context);
  if (!listing.Extension.IsNone() && name.GetExtension() != listing.Extension) {
    return true;
  }
  const bool accepted = listing.Recursive ? name.IsStrictlyUnder(listing.Directory)
                                          : name.GetParent() == listing.Directory;
  if (accepted) {
    listing.List->Add(name);
  }
  return true;
}

} // namespace

TAbstractDataPackComponent::TAbstractDataPackComponent(const TDataPackHeader &header,
                                                       const TFileName &name,
                                                       std::uint32_t packLength)
    : Header(header), PackName(name), PackLength(packLength) {}

bool TAbstractDataPackComponent::AdoptIndex(const unsigned char *index) {
  TEntryBounds bounds{Header.GetDataOffset(), PackLength};
  try {
    if (!DataPackIndexValidate(index, Header.GetIndexSize(), kDataPackEntrySize, &EntryInsidePack,
                               &bounds)) {
      return false;
    }
  } catch (const std::bad_alloc &) {
    return false; // too large to check is too large to trust
  }
  Index = index;
  return true;
}

bool TAbstractDataPackComponent::FileExists(const TFileName &name) {
  TDataPackEntry entry;
  return Lookup(name, entry);
}

bool TAbstractDataPackComponent::GetFileInfo(const TFileName &name, std::uint32_t *size,
                                             std::uint32_t *time) {
  TDataPackEntry entry;
  if (!Lookup(name, entry)) {
    return false;
  }
  if (size != nullptr) {
    *size = entry.Length;
  }
  if (time != nullptr) {
    *time = 0;
  }
  return true;
}

bool TAbstractDataPackComponent::LookupRange(const TFileName &name, std::uint32_t offset,
                                             std::uint32_t length, TDataPackEntry &entry,
                                             std::uint32_t &served, int &status) {
  if (!Lookup(name, entry)) {
    status = FileStatusNotFound;
    return false;
  }
  if (offset > entry.Length) {
    status = FileStatusReadError;
    return false;
  }
  const std::uint32_t left = entry.Length - offset;
  served = length != 0 && length < left ? length : left;
  return true;
}

bool TAbstractDataPackComponent::Lookup(const TFileName &name, TDataPackEntry &entry) {
  TScopedLock lock(CacheLock, "TAbstractDataPackComponent");
  if (CacheValid && CachedName.GetNode() == name.GetNode()) {
    ++CacheHits;
  } else {
    ++CacheMisses;
    CacheValid = false;
    CachedFound = false;
    if (Index != nullptr) {
      const std::string path = name.GetPathString('\\').ToStdString();
      if (const unsigned char *payload =
              DataPackIndexFindFile(Index, path.c_str(), kDataPackEntrySize)) {
        CachedEntry = ReadEntry(payload);
        CachedFound = true;
      }
    }
    CachedName = name.WithAlias(TMountAliasToken());
    CacheValid = true;
  }
  entry = CachedEntry;
  return CachedFound;
}

void TAbstractDataPackComponent::ListDirectory(TFileListCollector &list, const TFileName &directory,
                                               TFileExtension extension, bool recursive) {
  if (Index == nullptr) {
    return;
  }
  std::string prefix = directory.GetPathString('\\').ToStdString();
  if (prefix.size() >= kDataPackLongestName) {
    return;
  }
  if (!prefix.empty()) {
    prefix += '\\';
  }
  std::string collected;
  const unsigned char *start =
      DataPackIndexFindPrefix(Index, prefix.c_str(), collected, kDataPackEntrySize);
  if (start == nullptr) {
    return;
  }
  TListing listing{&list, directory.WithAlias(TMountAliasToken()), extension, recursive};
  DataPackIndexEnumerate(start, collected, kDataPackEntrySize, &AddListedFile, &listing);
}

} // namespace Qelvane
