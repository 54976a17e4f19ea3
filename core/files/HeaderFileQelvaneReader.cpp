#include "core/files/HeaderFileQelvaneReader.h"

#include "core/files/MemoryStream.h"
#include "core/files/MemoryView.h"
#include "core/files/ZLibStreams.h"
#include "core/runtime/Exception.h"

#include <cstring>

namespace Qelvane {

namespace {

// The smallest table offset of a header: the data cannot start before the prefix record ends.
constexpr std::uint64_t kSmallestTableOffset = sizeof(TContainerPrefix);
// Where the data starts in a file with the prefix record.
constexpr std::uint64_t kPrefixDataOffset = sizeof(TContainerPrefix);

[[noreturn]] void ThrowCorrupted() {
  throw EException(kContainerCorruptedText);
}

// Whether [offset, offset + length) lies inside [0, size), without overflow.
bool IsInside(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

// The checks every header must pass; the flag bits 0-6 and the reserved word are not looked at.
bool IsValidHeader(const TContainerHeader &header) {
  return header.Magic == kContainerMagic && header.ContentType != 0 && header.Padding[0] == 0 &&
         header.Padding[1] == 0 && header.Padding[2] == 0 &&
         header.TableOffset >= kSmallestTableOffset && header.DataOffset <= header.TableOffset &&
         header.TotalSize != 0 && header.TableOffset < header.TotalSize;
}

} // namespace

HeaderFileQelvaneReader::HeaderFileQelvaneReader(TMemoryViewProvider &source) {
  const std::uint64_t sourceSize = source.GetProviderSize();
  ReadHeader(source, sourceSize);
  if (!IsValidHeader(Header)) {
    ThrowCorrupted();
  }
  if ((Header.Flags & kContainerCompressedFlag) != 0) {
    Inflate(source, sourceSize);
    ReadTable(*Image);
  } else {
    // The image is the source itself: it must hold all the bytes the header declares.
    if (Header.TotalSize > sourceSize) {
      ThrowCorrupted();
    }
    ReadTable(source);
  }
}

HeaderFileQelvaneReader::~HeaderFileQelvaneReader() = default;

void HeaderFileQelvaneReader::ReadHeader(TMemoryViewProvider &source, std::uint64_t sourceSize) {
  std::uint32_t magic = 0;
  if (sourceSize >= sizeof(magic)) {
    source.ReadAt(&magic, 0, sizeof(magic));
  }
  if (magic == kContainerMagic) {
    if (sourceSize < sizeof(TContainerHeader)) {
      ThrowCorrupted();
    }
    source.ReadAt(&Header, 0, sizeof(Header));
    return;
  }
  if (magic != kContainerPrefixMagic) {
    throw EException(kContainerBadMagicText);
  }
  TContainerPrefix prefix{};
  if (sourceSize < sizeof(prefix)) {
    throw EException(kContainerBadPrefixText);
  }
  source.ReadAt(&prefix, 0, sizeof(prefix));
  if (prefix.Magic != kContainerPrefixMagic || prefix.ContentType == 0 || prefix.TableOffset < 4) {
    throw EException(kContainerBadPrefixText);
  }
  Header = TContainerHeader{};
  Header.Magic = kContainerMagic;
  Header.ContentType = prefix.ContentType;
  Header.TableOffset = prefix.TableOffset;
  Header.DataOffset = kPrefixDataOffset;
  Header.TotalSize = sourceSize;
}

void HeaderFileQelvaneReader::Inflate(TMemoryViewProvider &source, std::uint64_t sourceSize) {
  // The compressed path works on 32-bit sizes; the body record needs at least its length word.
  if (sourceSize > UINT32_MAX || !IsInside(Header.DataOffset, kZLibRecordLengthBytes, sourceSize)) {
    ThrowCorrupted();
  }
  // The image must be exactly as large as the header says, and addressable by a memory stream:
  // both are known from the record's length word, so a body that disagrees is refused before
  // anything is reserved or inflated (inflating a large body only to refuse it takes seconds).
  std::uint32_t declared = 0;
  source.ReadAt(&declared, Header.DataOffset, kZLibRecordLengthBytes);
  if (Header.TotalSize > UINT32_MAX || Header.DataOffset + declared != Header.TotalSize) {
    ThrowCorrupted();
  }
  refptr<TMemoryView> body = source.CreateView(Header.DataOffset, sourceSize - Header.DataOffset);
  refptr<TMemoryStream> inflated(new TMemoryStream());
  // The declared length is also held against what deflate can give from the body's bytes.
  ZLibDecompressStream(*body, *inflated);
  body = nullptr;
  if (inflated->GetSize() != declared) {
    ThrowCorrupted();
  }
  const auto dataOffset = std::uint32_t(Header.DataOffset);
  Image = new TMemoryStream(std::uint32_t(Header.TotalSize));
  auto *image = static_cast<unsigned char *>(Image->GetData());
  source.ReadAt(image, 0, dataOffset);
  if (inflated->GetSize() != 0) {
    std::memcpy(image + dataOffset, inflated->GetData(), inflated->GetSize());
  }
}

void HeaderFileQelvaneReader::ReadTable(TMemoryViewProvider &image) {
  // Header.TotalSize is known to be within the image's bytes here.
  const std::uint64_t imageSize = Header.TotalSize;
  if (!IsInside(Header.TableOffset, sizeof(TableHead), imageSize)) {
    ThrowCorrupted();
  }
  image.ReadAt(&TableHead, Header.TableOffset, sizeof(TableHead));
  const std::uint64_t entriesOffset = Header.TableOffset + sizeof(TableHead);
  const std::uint64_t entriesLength =
      std::uint64_t(TableHead.Count) * sizeof(TContainerSectionEntry);
  if (!IsInside(entriesOffset, entriesLength, imageSize)) {
    ThrowCorrupted();
  }
  for (std::uint32_t i = 0; i < TableHead.Count; ++i) {
    TContainerSectionEntry entry;
    image.ReadAt(&entry, entriesOffset + std::uint64_t(i) * sizeof(entry), sizeof(entry));
    if (!IsInside(entry.Offset, entry.Length, imageSize)) {
      ThrowCorrupted();
    }
    // A repeated tag keeps answering its first entry: later ones are left out of the index
    // rather than trusting the map to keep duplicates in table order through its rehashes.
    const auto indexed = Sections.FindOrInsert(entry.Tag);
    if (indexed.Inserted) {
      indexed.Item->second = entry;
    }
  }
}

refptr<TMemoryViewProvider>
HeaderFileQelvaneReader::GetDataProvider(TMemoryViewProvider &source) const {
  if (Image) {
    return refptr<TMemoryViewProvider>(Image);
  }
  return refptr<TMemoryViewProvider>(&source);
}

const TContainerSectionEntry *HeaderFileQelvaneReader::FindSection(std::uint32_t tag) const {
  const auto *found = Sections.Find(tag);
  return found != nullptr ? &found->second : nullptr;
}

} // namespace Qelvane
