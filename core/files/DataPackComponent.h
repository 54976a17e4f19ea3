// A data pack read through an open file of the disk (the pack may lie at an offset inside a larger
// file). The pack's file is opened once; files inside it are read through that one shared stream,
// whose positioning and reading are serialised, while native streams handed out for files inside
// get a file position of their own.
#pragma once

#include "core/files/AbstractDataPackComponent.h"

#include <memory>

namespace Qelvane {

class TDataPackComponent : public TAbstractDataPackComponent {
public:
  // A pack lying at packStart in the stream, of packLength bytes, whose header was checked. Reads
  // the name index; IsUsable tells whether that worked.
  TDataPackComponent(const refptr<TNativeFileStream> &stream, std::uint32_t packStart,
                     std::uint32_t packLength, const TDataPackHeader &header,
                     const TFileName &name);
  ~TDataPackComponent() override;

  // False when the index could not be read or does not hold together.
  bool IsUsable() const { return !IndexFailed; }

  std::unique_ptr<TAbstractReadHandle> OpenReadHandle(const TFileName &name, int &status) override;
  // A TFileMemoryStream of the file's bytes from offset: the requested length, or what is left of
  // the file when that is 0 or more; an offset beyond the file fails (260). Writing: 261.
  refptr<TAbstractMemoryStream> OpenStream(TMountAliasToken alias, const TFileName &name,
                                           int openFlags, std::uint32_t offset,
                                           std::uint32_t length, int &status) override;
  // A native stream over the pack's file with the file's absolute offset and length.
  refptr<TNativeFileStream> OpenNativeStream(TMountAliasToken alias, const TFileName &name,
                                             int openFlags, std::uint32_t &offset,
                                             std::uint32_t &size, int &status) override;

  // Reads up to length bytes of the file at [fileOffset, fileOffset + fileLength) from position;
  // the shared stream is used under the read lock.
  std::uint32_t ReadFile(void *buffer, std::uint32_t length, std::uint32_t position,
                         std::uint32_t fileOffset, std::uint32_t fileLength);

private:
  // The absolute offset of an entry's bytes in the pack's file.
  std::uint32_t AbsoluteOffset(const TDataPackEntry &entry) const;
  // Packs open for reading only: true with status 7 for the refused mode, 261 for writing.
  static bool RefusesOpenMode(int openFlags, int &status);

  refptr<TNativeFileStream> Stream;
  std::unique_ptr<unsigned char[]> IndexBlock;
  std::uint32_t DataBase = 0;
  TCriticalSection ReadLock;
  bool IndexFailed = false;
};

// Checks the header of the pack at packStart in the stream and builds its component; null (after
// reporting) when the header is bad or the index cannot be read.
std::unique_ptr<TDataPackComponent> CreateDataPackComponent(const refptr<TNativeFileStream> &stream,
                                                            std::uint32_t packStart,
                                                            std::uint32_t packLength,
                                                            const TFileName &name);
// Opens the file through the virtual file system as a native stream for reading (which also tells
// where the pack lies inside the file that holds it) and builds its component; null on failure.
std::unique_ptr<TDataPackComponent> OpenDataPackComponent(const TFileName &name);

} // namespace Qelvane
