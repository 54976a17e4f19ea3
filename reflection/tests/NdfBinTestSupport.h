// Reading what the NDF binary writer wrote, for the tests: the container's sections by tag, in
// file order, and little-endian byte strings built field by field for the expected values.
#pragma once

#include "core/files/ContainerHeader.h"
#include "core/files/HeaderFileQelvaneReader.h"
#include "core/files/MemoryStream.h"
#include "core/files/MemoryViewProvider.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {

using TByteString = std::vector<std::uint8_t>;

// Expected bytes, field by field.
class TBytes {
public:
  TBytes &U32(std::uint32_t value) { return Raw(&value, 4); }
  TBytes &U16(std::uint16_t value) { return Raw(&value, 2); }
  TBytes &U8(std::uint8_t value) { return Raw(&value, 1); }
  TBytes &U64(std::uint64_t value) { return Raw(&value, 8); }
  TBytes &F32(float value) { return Raw(&value, 4); }
  TBytes &F64(double value) { return Raw(&value, 8); }
  // A name entry: length, then the characters.
  TBytes &Name(const std::string &text) {
    U32(static_cast<std::uint32_t>(text.size()));
    return Raw(text.data(), text.size());
  }
  TBytes &Raw(const void *bytes, std::size_t count) {
    const auto *first = static_cast<const std::uint8_t *>(bytes);
    Value.insert(Value.end(), first, first + count);
    return *this;
  }
  operator TByteString() const { return Value; }

  TByteString Value;
};

// The nine sections of a written file.
struct TWrittenNdfBin {
  // Tags in the order of their bytes in the file.
  std::vector<std::string> Order;
  std::map<std::string, TByteString> Sections;
  std::uint8_t Flags = 0;

  const TByteString &operator[](const std::string &tag) const { return Sections.at(tag); }
};

inline TWrittenNdfBin ReadWrittenNdfBin(TMemoryStream &stream) {
  TWrittenNdfBin file;
  HeaderFileQelvaneReader reader(stream);
  EXPECT_EQ(reader.GetContentType(), MakeContainerTag("CNDF"));
  file.Flags = reader.GetHeader().Flags;
  refptr<TMemoryViewProvider> data = reader.GetDataProvider(stream);
  std::vector<std::pair<std::uint64_t, std::string>> offsets;
  for (const char *tag : {"OBJE", "TOPO", "CHNK", "CLAS", "PROP", "STRG", "TRAN", "IMPR", "EXPR"}) {
    char text[5];
    std::memcpy(text, tag, 5);
    const TContainerSectionEntry *entry = reader.FindSection(MakeContainerTag(text));
    if (entry == nullptr) {
      ADD_FAILURE() << "missing section " << tag;
      continue;
    }
    TByteString bytes(entry->Length);
    if (!bytes.empty()) {
      data->ReadAt(bytes.data(), entry->Offset, entry->Length);
    }
    file.Sections[tag] = bytes;
    offsets.emplace_back(entry->Offset, tag);
  }
  EXPECT_EQ(reader.GetSectionCount(), 9u);
  std::stable_sort(offsets.begin(), offsets.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  for (const auto &entry : offsets) {
    file.Order.push_back(entry.second);
  }
  return file;
}

// The tokens of a "TRAN" section (a run of name entries).
inline evector<TClassNameToken> ReadSegmentTokens(const TByteString &section) {
  evector<TClassNameToken> tokens;
  std::size_t at = 0;
  while (at + 4 <= section.size()) {
    std::uint32_t length = 0;
    std::memcpy(&length, section.data() + at, 4);
    at += 4;
    if (length > section.size() - at) {
      ADD_FAILURE() << "a name entry runs past the section";
      break;
    }
    const char *text = reinterpret_cast<const char *>(section.data() + at);
    tokens.push_back(TClassNameToken(text, text + length));
    at += length;
  }
  return tokens;
}

// Writes the writer's file into memory and reads its sections back.
inline TWrittenNdfBin WriteNdfBin(TNdfBinWriter &writer, bool compress = false) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  writer.Write(*stream, compress);
  return ReadWrittenNdfBin(*stream);
}

} // namespace Qelvane::RTTI::ReflectionTest
