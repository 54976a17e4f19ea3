// Fuzzes the chunked container reader, both forms (the full header and the short prefix record,
// plain or with a compressed body): a damaged container is refused with one of the reader's three
// texts, and an accepted one has every table entry inside its image, found by its tag (the first
// entry of a repeated tag) and readable. The same input also drives the writer: its bytes cut into
// sections, written plain and compressed, must read back equal.
#include "core/files/ContainerHeader.h"
#include "core/files/HeaderFileQelvaneReader.h"
#include "core/files/HeaderFileQelvaneWriter.h"
#include "core/files/MemoryStream.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/fuzz/FuzzStreams.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::Fuzz {
namespace {

struct TSection {
  std::uint32_t Tag;
  std::string Bytes;
};

std::string Written(const std::vector<TSection> &sections, bool compressed,
                    std::uint32_t contentType = MakeContainerTag("CNDF")) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  refptr<HeaderFileQelvaneWriter> writer(new HeaderFileQelvaneWriter(*stream, contentType));
  for (const TSection &section : sections) {
    writer->AddSection(section.Tag, section.Bytes.data(), std::uint32_t(section.Bytes.size()));
  }
  if (compressed) {
    writer->FinishCompressed(*stream);
  } else {
    writer->Finish();
  }
  return BytesOf(stream);
}

bool IsReaderText(const char *text) {
  return std::strcmp(text, kContainerBadMagicText) == 0 ||
         std::strcmp(text, kContainerBadPrefixText) == 0 ||
         std::strcmp(text, kContainerCorruptedText) == 0;
}

// Opens the bytes; null when refused (with one of the reader's texts). Checks every entry of an
// accepted container and gives its sections in table order.
bool ReadContainer(const void *data, std::size_t size, std::vector<TSection> *sections) {
  refptr<TMemoryStream> source = MemoryStreamOf(data, size);
  try {
    HeaderFileQelvaneReader reader(*source);
    refptr<TMemoryViewProvider> image = reader.GetDataProvider(*source);
    const std::uint64_t imageSize = image->GetProviderSize();
    const TContainerHeader &header = reader.GetHeader();
    QEL_FUZZ_CHECK(header.TotalSize <= imageSize && header.ContentType != 0);
    TContainerTableHead head;
    image->ReadAt(&head, header.TableOffset, sizeof head);
    QEL_FUZZ_CHECK(head.Count == reader.GetSectionCount());
    std::vector<TContainerSectionEntry> entries(head.Count);
    for (std::uint32_t i = 0; i < head.Count; ++i) {
      image->ReadAt(&entries[i], header.TableOffset + sizeof head + std::uint64_t(i) * 24, 24);
    }
    for (std::uint32_t i = 0; i < head.Count; ++i) {
      const TContainerSectionEntry &entry = entries[i];
      QEL_FUZZ_CHECK(reader.HasSection(entry.Tag));
      const TContainerSectionEntry *found = reader.FindSection(entry.Tag);
      QEL_FUZZ_CHECK(found != nullptr && found->Tag == entry.Tag);
      std::uint32_t first = 0;
      while (entries[first].Tag != entry.Tag) {
        ++first;
      }
      QEL_FUZZ_CHECK(found->Offset == entries[first].Offset && found->Length == entries[first].Length);
      QEL_FUZZ_CHECK(entry.Offset <= header.TotalSize &&
                     entry.Length <= header.TotalSize - entry.Offset);
      std::string bytes(entry.Length, '\0');
      image->ReadAt(bytes.data(), entry.Offset, entry.Length);
      if (sections != nullptr) {
        sections->push_back({entry.Tag, std::move(bytes)});
      }
    }
    return true;
  } catch (const EException &error) {
    QEL_FUZZ_CHECK(IsReaderText(error.what()));
    return false;
  }
}

// Sections cut from the bytes: a tag byte picks one of a few tags (so that tags repeat), a length
// byte the section's length.
std::vector<TSection> SectionsFrom(const std::uint8_t *data, std::size_t size) {
  static const std::uint32_t kTags[] = {MakeContainerTag("D087"),
                                        MakeContainerTag("CNDF"),
                                        MakeContainerTag("TOC0"),
                                        MakeContainerTag("A000"),
                                        0u,
                                        0xFFFFFFFFu};
  std::vector<TSection> sections;
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::uint32_t tag = kTags[data[at] % std::size(kTags)];
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    sections.push_back({tag, std::string(reinterpret_cast<const char *>(data + at + 2), length)});
    at += 2 + length;
  }
  return sections;
}

void CheckRoundTrip(const std::vector<TSection> &sections) {
  for (bool compressed : {false, true}) {
    const std::string bytes = Written(sections, compressed);
    std::vector<TSection> read;
    QEL_FUZZ_CHECK(ReadContainer(bytes.data(), bytes.size(), &read));
    QEL_FUZZ_CHECK(read.size() == sections.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
      QEL_FUZZ_CHECK(read[i].Tag == sections[i].Tag && read[i].Bytes == sections[i].Bytes);
    }
  }
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  const std::vector<TSection> typical = {{MakeContainerTag("HEAD"), "header bytes"},
                                         {MakeContainerTag("DATA"), std::string(300, 'd')},
                                         {MakeContainerTag("EMPT"), ""},
                                         {MakeContainerTag("HEAD"), "repeated tag"}};
  seeds.Add("plain", Written(typical, false));
  seeds.Add("compressed", Written(typical, true));
  seeds.Add("empty-table", Written({}, false));
  seeds.Add("empty-table-compressed", Written({}, true));
  std::vector<TSection> many;
  for (int i = 0; i < 18; ++i) {
    many.push_back({MakeContainerTag("S000") + std::uint32_t(i), std::string(std::size_t(i), 's')});
  }
  many[15].Tag = many[0].Tag;
  seeds.Add("many", Written(many, false));
  seeds.Add("many-compressed", Written(many, true));
  // The short form: the prefix record, the data from 16 instead of 40, offsets moved to match.
  const std::string full = Written(typical, false);
  constexpr std::uint64_t kShift = sizeof(TContainerHeader) - sizeof(TContainerPrefix);
  std::uint64_t tableOffset;
  std::memcpy(&tableOffset, full.data() + 16, sizeof tableOffset);
  std::string prefixed = full.substr(kShift);
  const TContainerPrefix prefix{kContainerPrefixMagic, MakeContainerTag("CNDF"),
                                tableOffset - kShift};
  std::memcpy(prefixed.data(), &prefix, sizeof prefix);
  for (std::size_t i = 0; i < typical.size(); ++i) {
    const std::size_t at =
        prefix.TableOffset + sizeof(TContainerTableHead) + i * sizeof(TContainerSectionEntry) + 8;
    std::uint64_t offset;
    std::memcpy(&offset, prefixed.data() + at, sizeof offset);
    offset -= kShift;
    std::memcpy(prefixed.data() + at, &offset, sizeof offset);
  }
  seeds.Add("prefix-record", prefixed);
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > (1u << 20)) {
    return 0;
  }
  Fuzz::ReadContainer(data, size, nullptr);
  Fuzz::CheckRoundTrip(Fuzz::SectionsFrom(data, size));
  return 0;
}
