// Making NDF binaries for the loader tests: the writer's output as a stream, its sections taken
// apart and put back together (patched, reordered, dropped or under another container type), and
// a load that captures every message box it shows.
#pragma once

#include "core/files/HeaderFileQelvaneWriter.h"
#include "core/files/MemoryStream.h"
#include "core/runtime/FileName.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NdfBinFormat.h"
#include "reflection/ndf/NdfBinTrie.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/tests/NdfBinTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {

// The writer's file in a new stream.
inline refptr<TMemoryStream> WriteNdfBinStream(TNdfBinWriter &writer, bool compress = false) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  writer.Write(*stream, compress);
  stream->SetPosition(0);
  return stream;
}

// A stream holding exactly the bytes.
inline refptr<TMemoryStream> StreamOfBytes(const TByteString &bytes) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  if (!bytes.empty()) {
    stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  stream->SetPosition(0);
  return stream;
}

// The container of the sections in the file's order (a section missing from the map is left out).
inline refptr<TMemoryStream> BuildNdfBin(const TWrittenNdfBin &file, bool compress = false,
                                         const char *containerType = "CNDF") {
  refptr<TMemoryStream> stream(new TMemoryStream());
  char type[5] = {};
  std::memcpy(type, containerType, 4);
  HeaderFileQelvaneWriter container(*stream, MakeContainerTag(type));
  for (const std::string &tag : file.Order) {
    const auto found = file.Sections.find(tag);
    if (found == file.Sections.end()) {
      continue;
    }
    static const std::uint8_t noBytes[1] = {};
    char text[5] = {};
    std::memcpy(text, tag.c_str(), 4);
    container.AddSection(MakeContainerTag(text),
                         found->second.empty() ? noBytes : found->second.data(),
                         static_cast<std::uint32_t>(found->second.size()));
  }
  if (compress) {
    container.FinishCompressed(*stream);
  } else {
    container.Finish();
  }
  stream->SetPosition(0);
  return stream;
}

// A run of name entries.
inline TByteString NameEntries(const std::vector<std::string> &names) {
  TBytes bytes;
  for (const std::string &name : names) {
    bytes.Name(name);
  }
  return bytes;
}

// The texts of a run of name entries.
inline std::vector<std::string> ReadNameEntries(const TByteString &section) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at + 4 <= section.size();) {
    std::uint32_t length = 0;
    std::memcpy(&length, section.data() + at, 4);
    names.emplace_back(reinterpret_cast<const char *>(section.data() + at + 4), length);
    at += 4 + length;
  }
  return names;
}

// The u32 at a byte offset of a section, and its replacement.
inline std::uint32_t SectionU32(const TByteString &section, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, section.data() + at, 4);
  return value;
}
inline void PatchU32(TByteString &section, std::size_t at, std::uint32_t value) {
  std::memcpy(section.data() + at, &value, 4);
}

// Replaces "TRAN" and the trie of that tag by the names (database names without integer
// subscripts) with their values.
inline void SetTrieNames(TWrittenNdfBin &file, const char *tag,
                         const std::vector<std::pair<std::string, std::uint32_t>> &names) {
  std::vector<std::string> segments;
  NdfBin::TTrieEntries entries;
  for (const auto &named : names) {
    NdfBin::TTrieEntry &entry = entries.emplace_back();
    entry.Value = named.second;
    const TNdfName name(named.first.c_str());
    for (const TNdfName::TElement element : name) {
      const std::string text = TNdfName::SegmentText(element);
      std::size_t index = 0;
      while (index < segments.size() && segments[index] != text) {
        ++index;
      }
      if (index == segments.size()) {
        segments.push_back(text);
      }
      entry.Segments.push_back(static_cast<std::uint32_t>(index));
    }
  }
  file.Sections["TRAN"] = NameEntries(segments);
  NdfBin::TByteSink trie;
  NdfBin::WriteTrie(trie, entries);
  file.Sections[tag] = TByteString(trie.data(), trie.data() + trie.size());
}

// A name trie that is one chain of nodes, each the only child of the one before: the root
// (segment 0), then depth - 1 nodes of the segment; node k has the value firstValue + k.
inline TByteString ChainTrie(std::uint32_t depth, std::uint32_t segment, std::uint32_t firstValue) {
  TBytes bytes;
  for (std::uint32_t k = 0; k < depth; ++k) {
    bytes.U32(k == 0 ? 0 : segment).U32(firstValue + k);
    if (k + 1 < depth) {
      // The child follows its parent's single offset word.
      bytes.U32(1).U32(4);
    } else {
      bytes.U32(0);
    }
  }
  return bytes;
}

// A root without value whose children each head a chain of length nodes of the segment; the
// chains' nodes hold the values 0, 1, 2... in trie order.
inline TByteString ChainsTrie(std::uint32_t chains, std::uint32_t length, std::uint32_t segment) {
  const std::uint32_t chainBytes = 16 * (length - 1) + 12;
  const std::uint32_t rootBytes = 12 + 4 * chains;
  TBytes bytes;
  bytes.U32(0).U32(NdfBin::kNoIndex).U32(chains);
  for (std::uint32_t c = 0; c < chains; ++c) {
    bytes.U32(rootBytes + c * chainBytes - 12);
  }
  for (std::uint32_t c = 0; c < chains; ++c) {
    const TByteString chain = ChainTrie(length + 1, segment, c * length - 1);
    // The chain without its root node (16 bytes).
    bytes.Raw(chain.data() + 16, chain.size() - 16);
  }
  return bytes;
}

// One load through LoadNdfBinStream with its boxes.
struct TNdfBinLoadResult {
  bool Loaded = false;
  evector<refptr<TBaseClass>> Objects;
  std::vector<Platform::MessageBoxRequest> Boxes;

  // The texts of the boxes of that caption.
  std::vector<std::u16string> Texts(const std::u16string &caption) const {
    std::vector<std::u16string> texts;
    for (const auto &box : Boxes) {
      if (box.caption.find(caption) != std::u16string::npos) {
        texts.push_back(box.text);
      }
    }
    return texts;
  }
};

inline TNdfBinLoadResult LoadNdfBinForTest(TAbstractMemoryStream &stream,
                                           std::uint32_t chunksToLoad = 0,
                                           const char *fileName = "t.ndfbin") {
  TNdfBinLoadResult result;
  TestSupport::MessageBoxCapture boxes;
  result.Loaded = LoadNdfBinStream(result.Objects, stream,
                                   *fileName != 0 ? TFileName(fileName) : TFileName(),
                                   chunksToLoad);
  result.Boxes = boxes.Requests();
  return result;
}

// The object of the result as that class (null when of another class).
template <class T> T *LoadedAs(const TNdfBinLoadResult &result, std::uint32_t index) {
  if (index >= result.Objects.size() || result.Objects[index] == nullptr ||
      result.Objects[index]->GetMetaClass() != T::StaticMetaClass()) {
    return nullptr;
  }
  return static_cast<T *>(result.Objects[index].Get());
}

} // namespace Qelvane::RTTI::ReflectionTest
