// Fixtures of the container tests: containers made by the project's own writer (or bytes laid
// out by the test) held in memory streams, and a way to read what the reader says about them.
#pragma once

#include "core/files/ContainerHeader.h"
#include "core/files/HeaderFileQelvaneReader.h"
#include "core/files/HeaderFileQelvaneWriter.h"
#include "core/files/MemoryStream.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/ByteWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Qelvane::TestSupport {

// One section to write: tag text and contents.
struct TSectionSpec {
  const char *Tag;
  std::string Bytes;
};

inline std::uint32_t Tag(const char *text) {
  std::uint32_t tag;
  std::memcpy(&tag, text, sizeof(tag));
  return tag;
}

// The bytes of a container written by HeaderFileQelvaneWriter.
inline TBytes WriteContainer(const std::vector<TSectionSpec> &sections, bool compressed,
                             std::uint32_t contentType = MakeContainerTag("CNDF")) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  refptr<HeaderFileQelvaneWriter> writer(new HeaderFileQelvaneWriter(*stream, contentType));
  for (const TSectionSpec &section : sections) {
    writer->AddSection(Tag(section.Tag), section.Bytes.data(), std::uint32_t(section.Bytes.size()));
  }
  if (compressed) {
    writer->FinishCompressed(*stream);
  } else {
    writer->Finish();
  }
  const auto *data = static_cast<const std::uint8_t *>(stream->GetData());
  return TBytes(data, data + stream->GetSize());
}

// The text of the EException opening the bytes raises, or "opened".
inline std::string OpenResult(const TBytes &bytes) {
  refptr<TMemoryStream> stream = MemoryStreamOf(bytes);
  try {
    HeaderFileQelvaneReader reader(*stream);
    return "opened";
  } catch (const EException &error) {
    return error.what();
  }
}

// The bytes of the section with the tag, read from the data provider; "<none>" when absent.
inline std::string SectionBytes(const HeaderFileQelvaneReader &reader, TMemoryViewProvider &source,
                                const char *tag) {
  const TContainerSectionEntry *entry = reader.FindSection(Tag(tag));
  if (entry == nullptr) {
    return "<none>";
  }
  refptr<TMemoryViewProvider> data = reader.GetDataProvider(source);
  std::string bytes(entry->Length, '\0');
  data->ReadAt(bytes.data(), entry->Offset, entry->Length);
  return bytes;
}

// Fixture: the per-thread services the zlib states live in.
using ContainerTest = ThreadLocalServicesTest;

} // namespace Qelvane::TestSupport
