// The byte layouts of a map's ".win" file that the game's reader and mapgen's writer share: the
// file's magic and the constant mixed into its digest, and the movement-layer block, the project's
// own format for one layer's circle graph (circles covering the passable ground, the road nodes
// that join them, their neighbour and link lists and a disk tree over the circles). The block is
// used in place after loading, so its records are plain little-endian structs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane::IA::MapInfoFormat {

// "INFOIA" and a carriage return and line feed.
inline constexpr char kMagic[8] = {'I', 'N', 'F', 'O', 'I', 'A', '\r', '\n'};
inline constexpr std::size_t kMagicSize = 8;
inline constexpr std::size_t kDigestSize = 16;
inline constexpr std::size_t kHeaderSize = kMagicSize + kDigestSize;
// Mixed into the digest after the magic, so that a file edited by hand is refused.
inline constexpr unsigned char kDigestConstant[13] = {'q', 'e', 'l', '-', 'm', 'a', 'p',
                                                      '-', 'i', 'n', 'f', 'o', '7'};
inline constexpr std::size_t kDigestConstantSize = 13;

// The info block: its length word, then version and bounds.
inline constexpr std::uint32_t kInfoLength = 20;
inline constexpr std::uint32_t kInfoVersion = 7;
// Map point kinds are below this value.
inline constexpr std::uint32_t kMapPointKindCount = 11;
inline constexpr std::size_t kMapPointSize = 28;

// --- Movement-layer block ---

inline constexpr std::uint32_t kLayerVersion = 1;
// "No node" in every 16-bit node field.
inline constexpr std::uint16_t kNoNode = 65535;
// The 32-entry walk stacks hold at most one pending entry per level below the root.
inline constexpr std::uint32_t kMaxTreeDepth = 31;
inline constexpr std::uint32_t kTreeStackSize = 32;

// Starts the block. Offsets count from the block's first byte.
struct TLayerBlockHeader {
  std::uint32_t Version;
  // All nodes: circles 0..CircleCount-1, then road nodes.
  std::uint32_t NodeCount;
  std::uint32_t CircleCount;
  // Entries (uint16) of the neighbour list and of the road-link list.
  std::uint32_t NeighbourCount;
  std::uint32_t LinkCount;
  std::uint32_t NodeOffset;
  std::uint32_t NeighbourOffset;
  std::uint32_t LinkOffset;
  std::uint32_t TreeOffset;
};
static_assert(sizeof(TLayerBlockHeader) == 36);

// A circle: First starts its neighbour run, Second its road-link run. A road node (radius 0):
// First starts its neighbour run (road nodes), Second is the circle it joins (kNoNode none).
// A run ends where the next record's same field starts, the last one at the header's count.
struct TLayerNode {
  float X;
  float Y;
  float Radius;
  std::uint16_t First;
  std::uint16_t Second;
};
static_assert(sizeof(TLayerNode) == 16);

// Disk tree over the circles. Inner node, 12 bytes: word h (bit 0 set; bits 1-15 the high 15 bits
// of the right child's distance), word w (bits 1-15 the low 15 bits), float leftMax, float
// rightMin. The left child follows at +12, the right child at +12 + 4 x ((h >> 1) << 15 | w >> 1).
// Leaf: word h (bit 0 clear, h >> 1 circles), then that many uint16 circle indices.
inline constexpr std::size_t kTreeInnerSize = 12;

} // namespace Qelvane::IA::MapInfoFormat
