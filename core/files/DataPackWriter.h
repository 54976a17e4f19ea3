// Builds data packs the way the engine's pack reader expects them: the 1037-byte header ("edat",
// version 1, index at 1037, data area aligned), the name index as a packed prefix tree walked in
// place, then the files' bytes. The build packs generated data with it (the `datapack` command),
// and tests make fixtures with it and mutate its bytes to check that readers survive any input.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Qelvane {

class TDataPackWriter {
public:
  // Adds a file; names use '\' between folders and are stored as given.
  void AddFile(std::string name, std::string content);
  // The header's version field (1 by default).
  void SetVersion(std::uint32_t version) { version_ = version; }
  // The data area's alignment as stored (16 by default; 0 is stored as 0 and read as 1).
  void SetAlignment(std::uint32_t alignment) { alignment_ = alignment; }
  // Stores leaf names before their node (negative child offsets) instead of after the entry.
  void SetNamesBeforeLeaves(bool enabled) { namesBeforeLeaves_ = enabled; }

  // The pack's bytes. A pack without files has no index.
  std::string Build() const;
  // The index block alone (the packed name tree), for tests of the tree itself.
  std::string BuildIndex() const;

  // Offsets of the header fields, for tests that change them.
  static constexpr std::size_t kHeaderSize = 1037;
  static constexpr std::size_t kVersionOffset = 4;
  static constexpr std::size_t kIndexOffsetOffset = 25;
  static constexpr std::size_t kIndexSizeOffset = 29;
  static constexpr std::size_t kDataOffsetOffset = 33;
  static constexpr std::size_t kDataSizeOffset = 37;
  static constexpr std::size_t kAlignmentOffset = 45;
  static constexpr std::size_t kEntrySize = 9;

  // Little-endian field access on built bytes.
  static void Put32(std::string &bytes, std::size_t offset, std::uint32_t value);
  static std::uint32_t Get32(const std::string &bytes, std::size_t offset);

private:
  // Index and the offsets of each file's bytes in the data area (in AddFile order).
  std::string BuildIndex(std::vector<std::uint32_t> &dataOffsets) const;

  std::vector<std::pair<std::string, std::string>> files_;
  std::uint32_t version_ = 1;
  std::uint32_t alignment_ = 16;
  bool namesBeforeLeaves_ = false;
};

} // namespace Qelvane
