#include "core/files/DataPackComponent.h"

#include "core/files/DataPackReadHandle.h"
#include "core/files/FileMemoryStream.h"
#include "core/files/VirtualFileSystem.h"

#include <algorithm>
#include <new>

namespace Qelvane {

TDataPackComponent::TDataPackComponent(const refptr<TNativeFileStream> &stream,
                                       std::uint32_t packStart, std::uint32_t packLength,
                                       const TDataPackHeader &header, const TFileName &name)
    : TAbstractDataPackComponent(header, name, packLength), Stream(stream) {
  const std::uint32_t indexSize = Header.GetIndexSize();
  if (indexSize == 0) {
    return;
  }
  // The header check keeps the index inside the pack, so the block is at most the pack's size;
  // a machine without that much memory still refuses the pack instead of failing later.
  IndexBlock.reset(new (std::nothrow) unsigned char[indexSize]);
  if (IndexBlock == nullptr) {
    IndexFailed = true;
    return;
  }
  int status = 0;
  Stream->SetPosition(packStart + Header.GetIndexOffset());
  if (Stream->ReadWithStatus(IndexBlock.get(), indexSize, status) != indexSize ||
      !AdoptIndex(IndexBlock.get())) {
    IndexFailed = true;
    return;
  }
  DataBase = packStart + Header.GetDataOffset();
}

TDataPackComponent::~TDataPackComponent() = default;

std::uint32_t TDataPackComponent::AbsoluteOffset(const TDataPackEntry &entry) const {
  return DataBase + entry.Offset;
}

std::unique_ptr<TAbstractReadHandle> TDataPackComponent::OpenReadHandle(const TFileName &name,
                                                                        int &status) {
  TDataPackEntry entry;
  if (!Lookup(name, entry)) {
    status = FileStatusNotFound;
    return nullptr;
  }
  status = FileStatusDone;
  return std::make_unique<TDataPackReadHandle>(*this, AbsoluteOffset(entry), entry.Length, name);
}

std::uint32_t TDataPackComponent::ReadFile(void *buffer, std::uint32_t length,
                                           std::uint32_t position, std::uint32_t fileOffset,
                                           std::uint32_t fileLength) {
  TScopedLock lock(ReadLock, "TDataPackComponent");
  if (position >= fileLength) {
    return 0;
  }
  int status = 0;
  Stream->SetPosition(fileOffset + position);
  return Stream->ReadWithStatus(buffer, std::min(length, fileLength - position), status);
}

bool TDataPackComponent::RefusesOpenMode(int openFlags, int &status) {
  if ((openFlags & FileOpenRefusedMode) != 0) {
    status = FileStatusModeRefused;
    return true;
  }
  if ((openFlags & FileOpenWrite) != 0) {
    status = FileStatusWriteRefused;
    return true;
  }
  return false;
}

refptr<TAbstractMemoryStream> TDataPackComponent::OpenStream(TMountAliasToken alias,
                                                             const TFileName &name, int openFlags,
                                                             std::uint32_t offset,
                                                             std::uint32_t length, int &status) {
  if (RefusesOpenMode(openFlags, status)) {
    return nullptr;
  }
  TDataPackEntry entry;
  std::uint32_t served = 0;
  if (!LookupRange(name, offset, length, entry, served, status)) {
    return nullptr;
  }
  refptr<TFileMemoryStream> stream(new TFileMemoryStream(name.WithAlias(alias), openFlags,
                                                         AbsoluteOffset(entry) + offset, served));
  if (served != 0) {
    TScopedLock lock(ReadLock, "TDataPackComponent");
    if (!stream->AttachSource(Stream, status)) {
      status = FileStatusReadError;
      return nullptr;
    }
  }
  status = FileStatusDone;
  return refptr<TAbstractMemoryStream>(stream.Get());
}

refptr<TNativeFileStream> TDataPackComponent::OpenNativeStream(TMountAliasToken alias,
                                                               const TFileName &name, int openFlags,
                                                               std::uint32_t &offset,
                                                               std::uint32_t &size, int &status) {
  if (RefusesOpenMode(openFlags, status)) {
    return nullptr;
  }
  TDataPackEntry entry;
  if (!Lookup(name, entry)) {
    status = FileStatusNotFound;
    return nullptr;
  }
  refptr<TNativeFileStream> stream = Stream->OpenAgainForReading(name.WithAlias(alias));
  if (!stream) {
    status = FileStatusReadError;
    return nullptr;
  }
  offset = AbsoluteOffset(entry);
  size = entry.Length;
  status = FileStatusDone;
  return stream;
}

std::unique_ptr<TDataPackComponent> CreateDataPackComponent(const refptr<TNativeFileStream> &stream,
                                                            std::uint32_t packStart,
                                                            std::uint32_t packLength,
                                                            const TFileName &name) {
  TDataPackHeader header;
  if (!stream || !CheckDataPackHeader(*stream, packStart, packLength, header, name)) {
    return nullptr;
  }
  auto component =
      std::make_unique<TDataPackComponent>(stream, packStart, packLength, header, name);
  if (!component->IsUsable()) {
    ReportMalformedDataPack(name);
    return nullptr;
  }
  return component;
}

std::unique_ptr<TDataPackComponent> OpenDataPackComponent(const TFileName &name) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return nullptr;
  }
  std::uint32_t offset = 0;
  std::uint32_t size = 0;
  refptr<TNativeFileStream> stream =
      fileSystem->OpenNativeStream(name, FileOpenRead, &offset, &size);
  if (!stream) {
    return nullptr;
  }
  return CreateDataPackComponent(stream, offset, size, name);
}

} // namespace Qelvane
