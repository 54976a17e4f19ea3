// The fixed values of the NDF binary format: the container type, the nine section tags, the
// words that mark record ends and reference kinds, and the limits of name entries. The format is
// little-endian throughout and every field is copied in and out of the bytes as it lies there.
#pragma once

#include "core/files/ContainerHeader.h"

#include <bit>
#include <cstdint>

namespace Qelvane::NdfBin {

static_assert(std::endian::native == std::endian::little,
              "NDF binary fields are copied as they lie in the file (little-endian)");

// Container type of an NDF binary.
inline constexpr std::uint32_t kContainerType = MakeContainerTag("CNDF");

// Section tags.
inline constexpr std::uint32_t kObjects = MakeContainerTag("OBJE");
inline constexpr std::uint32_t kTopObjects = MakeContainerTag("TOPO");
inline constexpr std::uint32_t kChunks = MakeContainerTag("CHNK");
inline constexpr std::uint32_t kClasses = MakeContainerTag("CLAS");
inline constexpr std::uint32_t kProperties = MakeContainerTag("PROP");
inline constexpr std::uint32_t kStrings = MakeContainerTag("STRG");
inline constexpr std::uint32_t kSegments = MakeContainerTag("TRAN");
inline constexpr std::uint32_t kImports = MakeContainerTag("IMPR");
inline constexpr std::uint32_t kExports = MakeContainerTag("EXPR");

// Ends an object record.
inline constexpr std::uint32_t kRecordEnd = 0xABABABABu;
// Kind word of a reference to an imported object (followed by its import index).
inline constexpr std::uint32_t kImportReference = 0xAAAAAAAAu;
// Kind word of a reference to an object of the file (followed by object and class index).
inline constexpr std::uint32_t kInternalReference = 0xBBBBBBBBu;
// An absent index: the null reference's object and class, a trie node where no name ends, an
// exported name without object, a null meta-class.
inline constexpr std::uint32_t kNoIndex = 0xFFFFFFFFu;
// Longest class, property and segment name entry, in bytes.
inline constexpr std::uint32_t kMaxNameLength = 260;
// Deepest name of the tries, in segments (the root's included): the object database names its
// nodes at most this deep (TNdfDatabase::MaxNameDepth), so no deeper name can be exported or
// imported, and the bound keeps the names a trie holds linear in its bytes.
inline constexpr std::uint32_t kMaxNameDepth = 256;

} // namespace Qelvane::NdfBin
