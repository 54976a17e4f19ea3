// A data pack whose bytes are all in one memory stream (a pack read whole, or one embedded in
// memory). Files are served as shared streams over the pack's memory (no copy; they keep the
// pack's memory alive) or, without sharing, as copies. Reads take no lock once the pack is built.
#pragma once

#include "core/files/AbstractDataPackComponent.h"
#include "core/files/MemoryStream.h"
#include "core/files/SharedMemoryStream.h"

#include <memory>

namespace Qelvane {

// A copy of one file of an in-memory pack; its description is the file's name.
class TMemoryStreamFromDataPackComponentInMemory : public TMemoryStream {
public:
  TMemoryStreamFromDataPackComponentInMemory(const TFileName &name, const void *bytes,
                                             std::uint32_t size);
  void GetDescription(TQelString<char> &description) const override;

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TMemoryStreamFromDataPackComponentInMemory)

private:
  TFileName Name;
};

// A stream over one file's bytes inside the pack's memory, which it keeps alive.
class TSharedMemoryStreamFromDataPackComponentInMemory : public TSharedMemoryStream {
public:
  TSharedMemoryStreamFromDataPackComponentInMemory(const TFileName &name,
                                                   const refptr<TAbstractMemoryStream> &pack,
                                                   void *bytes, std::uint32_t size);
  void GetDescription(TQelString<char> &description) const override;

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TSharedMemoryStreamFromDataPackComponentInMemory)

private:
  TFileName Name;
  refptr<TAbstractMemoryStream> Pack;
};

class TDataPackComponentInMemory : public TAbstractDataPackComponent {
public:
  // The pack held whole in the stream, whose header was checked; IsUsable tells whether the index
  // holds together.
  TDataPackComponentInMemory(const refptr<TAbstractMemoryStream> &stream,
                             const TDataPackHeader &header, const TFileName &name, bool sharing);

  bool IsUsable() const { return !IndexFailed; }
  bool IsSharing() const { return Sharing; }

  // None: 262 for an existing file, 1 otherwise.
  std::unique_ptr<TAbstractReadHandle> OpenReadHandle(const TFileName &name, int &status) override;
  // The file's bytes from offset (the requested length, or what is left); writing: 262; an offset
  // beyond the file: 260.
  refptr<TAbstractMemoryStream> OpenStream(TMountAliasToken alias, const TFileName &name,
                                           int openFlags, std::uint32_t offset,
                                           std::uint32_t length, int &status) override;
  // None: 262 for an existing file, 1 otherwise.
  refptr<TNativeFileStream> OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                             int openFlags, std::uint32_t &offset,
                                             std::uint32_t &size, int &status) override;

private:
  refptr<TAbstractMemoryStream> Stream;
  unsigned char *DataBase = nullptr;
  bool Sharing;
  bool IndexFailed = false;
};

// Checks the header at the stream's start against its length and builds the component; null
// (after reporting) when the pack does not hold together.
std::unique_ptr<TDataPackComponentInMemory>
CreateDataPackComponentInMemory(const refptr<TAbstractMemoryStream> &stream, const TFileName &name,
                                bool sharing);
// Reads the whole file through the virtual file system and builds its component.
std::unique_ptr<TDataPackComponentInMemory> OpenDataPackComponentInMemory(const TFileName &name,
                                                                          bool sharing);

} // namespace Qelvane
