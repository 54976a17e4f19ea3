#include "core/files/DataPackComponentInMemory.h"

#include "core/files/VirtualFileSystem.h"

#include <cstring>

namespace Qelvane {

TMemoryStreamFromDataPackComponentInMemory::TMemoryStreamFromDataPackComponentInMemory(
    const TFileName &name, const void *bytes, std::uint32_t size)
    : TMemoryStream(size), Name(name) {
  if (size != 0) {
    std::memcpy(GetData(), bytes, size);
  }
}

void TMemoryStreamFromDataPackComponentInMemory::GetDescription(
    TQelString<char> &description) const {
  description = Name.ToString();
}

TSharedMemoryStreamFromDataPackComponentInMemory::TSharedMemoryStreamFromDataPackComponentInMemory(
    const TFileName &name, const refptr<TAbstractMemoryStream> &pack, void *bytes,
    std::uint32_t size)
    : TSharedMemoryStream(bytes, size), Name(name), Pack(pack) {}

void TSharedMemoryStreamFromDataPackComponentInMemory::GetDescription(
    TQelString<char> &description) const {
  description = Name.ToString();
}

TDataPackComponentInMemory::TDataPackComponentInMemory(const refptr<TAbstractMemoryStream> &stream,
                                                       const TDataPackHeader &header,
                                                       const TFileName &name, bool sharing)
    : TAbstractDataPackComponent(header, name, stream->GetSize()), Stream(stream),
      Sharing(sharing) {
  Stream->SetPosition(0);
  if (Header.GetIndexSize() == 0) {
    return;
  }
  auto *memory = static_cast<unsigned char *>(Stream->GetData());
  // The header check keeps the index and the data area inside the stream's bytes.
  if (!AdoptIndex(memory + Header.GetIndexOffset())) {
    IndexFailed = true;
    return;
  }
  DataBase = memory + Header.GetDataOffset();
}

std::unique_ptr<TAbstractReadHandle>
TDataPackComponentInMemory::OpenReadHandle(const TFileName &name, int &status) {
  status = FileExists(name) ? FileStatusNotAvailable : FileStatusNotFound;
  return nullptr;
}

refptr<TAbstractMemoryStream>
TDataPackComponentInMemory::OpenStream(TMountAliasToken alias, const TFileName &name, int openFlags,
                                       std::uint32_t offset, std::uint32_t length, int &status) {
  if ((openFlags & FileOpenWrite) != 0) {
    status = FileStatusNotAvailable;
    return nullptr;
  }
  TDataPackEntry entry;
  std::uint32_t served = 0;
  if (!LookupRange(name, offset, length, entry, served, status)) {
    return nullptr;
  }
  unsigned char *bytes = DataBase + entry.Offset + offset;
  const TFileName named = name.WithAlias(alias);
  status = FileStatusDone;
  if (Sharing) {
    return refptr<TAbstractMemoryStream>(
        new TSharedMemoryStreamFromDataPackComponentInMemory(named, Stream, bytes, served));
  }
  return refptr<TAbstractMemoryStream>(
      new TMemoryStreamFromDataPackComponentInMemory(named, bytes, served));
}

refptr<TNativeFileStream>
TDataPackComponentInMemory::OpenNativeStream(TMountAliasToken, const TFileName &name, int,
                                             std::uint32_t &, std::uint32_t &, int &status) {
  status = FileExists(name) ? FileStatusNotAvailable : FileStatusNotFound;
  return nullptr;
}

std::unique_ptr<TDataPackComponentInMemory>
CreateDataPackComponentInMemory(const refptr<TAbstractMemoryStream> &stream, const TFileName &name,
                                bool sharing) {
  TDataPackHeader header;
  if (!stream || !CheckDataPackHeader(*stream, 0, stream->GetSize(), header, name)) {
    return nullptr;
  }
  auto component = std::make_unique<TDataPackComponentInMemory>(stream, header, name, sharing);
  if (!component->IsUsable()) {
    ReportMalformedDataPack(name);
    return nullptr;
  }
  return component;
}

std::unique_ptr<TDataPackComponentInMemory> OpenDataPackComponentInMemory(const TFileName &name,
                                                                          bool sharing) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return nullptr;
  }
  refptr<TAbstractMemoryStream> stream = fileSystem->OpenStream(name, FileOpenRead);
  if (!stream) {
    return nullptr;
  }
  return CreateDataPackComponentInMemory(stream, name, sharing);
}

} // namespace Qelvane
