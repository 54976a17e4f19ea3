#include "core/files/DataPackWriter.h"

#include "core/files/DataPackHeader.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace Qelvane {

namespace DataPackWriterDetail {

// One node of the prefix tree being built: a name segment, and either children (inner node) or
// the index of a file (leaf).
struct Node {
  std::string segment;
  int file = -1;
  std::vector<Node> children;
};

char Fold(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Sibling nodes for the files whose names (after the text already consumed) are the suffixes.
std::vector<Node> BuildSiblings(const std::vector<std::pair<std::string, int>> &suffixes) {
  std::vector<Node> nodes;
  std::map<char, std::vector<std::pair<std::string, int>>> groups;
  for (const auto &[suffix, file] : suffixes) {
    if (suffix.empty()) {
      nodes.push_back(Node{"", file, {}}); // the full name of the parent
    } else {
      groups[Fold(suffix.front())].push_back({suffix, file});
    }
  }
  for (auto &[first, group] : groups) {
    if (group.size() == 1) {
      nodes.push_back(Node{group.front().first, group.front().second, {}});
      continue;
    }
    std::size_t common = group.front().first.size();
    for (const auto &[suffix, file] : group) {
      std::size_t i = 0;
      while (i < common && i < suffix.size() && Fold(suffix[i]) == Fold(group.front().first[i])) {
        ++i;
      }
      common = i;
    }
    std::vector<std::pair<std::string, int>> rest;
    for (const auto &[suffix, file] : group) {
      rest.push_back({suffix.substr(common), file});
    }
    nodes.push_back(Node{group.front().first.substr(0, common), -1, BuildSiblings(rest)});
  }
  return nodes;
}

void PadToEven(std::string &bytes) {
  if (bytes.size() % 2 != 0) {
    bytes.push_back('\0');
  }
}

struct Emitter {
  std::string &bytes;
  const std::vector<std::uint32_t> &offsets;
  const std::vector<std::pair<std::string, std::string>> &files;
  bool namesBeforeLeaves;

  // Emits the sibling list and answers where its first node lies.
  std::size_t EmitSiblings(const std::vector<Node> &nodes) {
    std::size_t first = std::string::npos;
    std::size_t previous = std::string::npos;
    for (const Node &node : nodes) {
      const bool leaf = node.children.empty() && node.file >= 0;
      // The block must start with a node: the very first leaf keeps its name after the entry.
      const bool nameBefore = leaf && namesBeforeLeaves && !bytes.empty();
      std::size_t nameAt = 0;
      if (nameBefore) {
        nameAt = bytes.size();
        bytes += node.segment;
        bytes.push_back('\0');
        PadToEven(bytes);
      }
      const std::size_t at = bytes.size();
      if (previous != std::string::npos) {
        TDataPackWriter::Put32(bytes, previous + 4, static_cast<std::uint32_t>(at - previous));
      } else {
        first = at;
      }
      previous = at;
      bytes.append(8, '\0');
      if (leaf) {
        std::string entry(TDataPackWriter::kEntrySize, '\0');
        TDataPackWriter::Put32(entry, 0, offsets[node.file]);
        TDataPackWriter::Put32(entry, 4, static_cast<std::uint32_t>(files[node.file].second.size()));
        bytes += entry;
        if (nameBefore) {
          TDataPackWriter::Put32(
              bytes, at, static_cast<std::uint32_t>(-static_cast<std::int64_t>(at - nameAt)));
        } else {
          bytes += node.segment;
          bytes.push_back('\0');
        }
        PadToEven(bytes);
        continue;
      }
      bytes += node.segment;
      bytes.push_back('\0');
      PadToEven(bytes);
      if (node.children.empty()) {
        TDataPackWriter::Put32(bytes, at, 1);
      } else {
        const std::size_t child = EmitSiblings(node.children);
        TDataPackWriter::Put32(bytes, at, static_cast<std::uint32_t>(child - at));
      }
    }
    return first;
  }
};

} // namespace DataPackWriterDetail

using namespace DataPackWriterDetail;

void TDataPackWriter::AddFile(std::string name, std::string content) {
  files_.emplace_back(std::move(name), std::move(content));
}

void TDataPackWriter::Put32(std::string &bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<char>(value >> (8 * i));
  }
}

std::uint32_t TDataPackWriter::Get32(const std::string &bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value |= std::uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  }
  return value;
}

std::string TDataPackWriter::BuildIndex(std::vector<std::uint32_t> &dataOffsets) const {
  dataOffsets.clear();
  std::uint32_t at = 0;
  std::vector<std::pair<std::string, int>> names;
  for (std::size_t i = 0; i < files_.size(); ++i) {
    dataOffsets.push_back(at);
    at += static_cast<std::uint32_t>(files_[i].second.size());
    names.push_back({files_[i].first, static_cast<int>(i)});
  }
  std::string bytes;
  if (!files_.empty()) {
    Emitter{bytes, dataOffsets, files_, namesBeforeLeaves_}.EmitSiblings(BuildSiblings(names));
  }
  return bytes;
}

std::string TDataPackWriter::BuildIndex() const {
  std::vector<std::uint32_t> offsets;
  return BuildIndex(offsets);
}

std::string TDataPackWriter::Build() const {
  std::vector<std::uint32_t> offsets;
  const std::string index = BuildIndex(offsets);
  std::string data;
  for (const auto &file : files_) {
    data += file.second;
  }
  const std::uint64_t dataOffset = DataPackDataStart(kHeaderSize + index.size(), alignment_);

  std::string bytes(kHeaderSize, '\0');
  bytes.replace(0, 4, "edat");
  Put32(bytes, kVersionOffset, version_);
  Put32(bytes, kIndexOffsetOffset, static_cast<std::uint32_t>(kHeaderSize));
  Put32(bytes, kIndexSizeOffset, static_cast<std::uint32_t>(index.size()));
  Put32(bytes, kDataOffsetOffset, static_cast<std::uint32_t>(dataOffset));
  Put32(bytes, kDataSizeOffset, static_cast<std::uint32_t>(data.size()));
  Put32(bytes, kAlignmentOffset, alignment_);
  bytes += index;
  bytes.resize(dataOffset, '\0');
  bytes += data;
  return bytes;
}

} // namespace Qelvane
