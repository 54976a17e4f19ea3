// The byte layout of a map's ".scenario" file, shared by its reader (TScenarioLoader) and its
// writer (TScenarioWriter): "SCENARIO\r\n", an MD5 digest over the magic and every byte from
// offset 28, a header (version 1 or 2), the area section and an NDF binary holding the map's
// game-design item list. Every integer is a little-endian 32-bit word, every real a float; a
// string is its byte length, its bytes and zero padding to a multiple of four.
#pragma once

#include "core/files/ContainerHeader.h"

#include <cstdint>

namespace Qelvane::ScenarioFormat {

inline constexpr char Magic[] = "SCENARIO\r\n";
inline constexpr std::uint32_t MagicSize = 10;
inline constexpr std::uint32_t DigestOffset = MagicSize;
inline constexpr std::uint32_t DigestSize = 16;
// Where the digested bytes resume: after the digest and two bytes of padding, which are not
// covered.
inline constexpr std::uint32_t HeaderOffset = 28;

inline constexpr std::uint32_t AreaTag = MakeContainerTag("AREA");
inline constexpr std::uint32_t EndTag = MakeContainerTag("END0");

// Scenario versions: 1 gives every area to the first manager, 2 has one block per manager.
inline constexpr std::uint32_t ScenarioVersion1 = 1;
inline constexpr std::uint32_t ScenarioVersion2 = 2;
// The only version of the version-2 area section.
inline constexpr std::uint32_t AreaSectionVersion = 0;

// Area chunk versions: 0 is a known faulty export read like 2; 1 has vertices without w.
inline constexpr std::uint32_t ChunkVersionBuggy = 0;
inline constexpr std::uint32_t ChunkVersion1 = 1;
inline constexpr std::uint32_t ChunkVersion2 = 2;
// Vertex record sizes: x, y, z, t (version 1) and x, y, z, w, t.
inline constexpr std::uint32_t VertexSizeVersion1 = 16;
inline constexpr std::uint32_t VertexSize = 20;
inline constexpr std::uint32_t MeshPartSize = 16;
inline constexpr std::uint32_t TriangleSize = 12;

// The extension that replaces the map file's to name its scenario file on this platform.
inline constexpr char Extension[] = "scenario";

} // namespace Qelvane::ScenarioFormat
