// The layout of the TGA files the engine writes and reads back: an 18-byte header of
// little-endian fields, then the pixels, blue first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane::TargaLayout {

inline constexpr std::size_t kHeaderBytes = 18;
inline constexpr std::size_t kIdLengthOffset = 0;
inline constexpr std::size_t kColourMapTypeOffset = 1;
inline constexpr std::size_t kImageTypeOffset = 2;
inline constexpr std::size_t kWidthOffset = 12;
inline constexpr std::size_t kHeightOffset = 14;
inline constexpr std::size_t kDepthOffset = 16;
inline constexpr std::size_t kDescriptorOffset = 17;

// Image type of uncompressed true colour.
inline constexpr std::uint8_t kTrueColourUncompressed = 2;
// Descriptor bits: 8 attribute (alpha) bits; rows stored top first; pixels stored right to left.
inline constexpr std::uint8_t kEightAlphaBits = 0x08;
inline constexpr std::uint8_t kTopOrigin = 0x20;
inline constexpr std::uint8_t kRightOrigin = 0x10;

} // namespace Qelvane::TargaLayout
