// The five size-class regions that every atom comes from: atoms are made and dropped in great
// numbers while data loads, so none of them touches the general heap. Each region is one shared
// pool of fixed blocks, sized from the atom classes it serves; an atom's region is fixed by its
// type code, whatever its exact size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Qelvane::RTTI {

enum class EAtomRegion : std::uint8_t {
  // Values of up to 8 bytes (scalars, strings, references, pointers, file names) and pairs.
  Small,
  // Values of 12 or 16 bytes (three- and four-lane vectors, GUIDs, digests) and compressible
  // storages.
  Medium,
  // The 4x4 matrix.
  Matrix,
  // The list atom with its in-place elements.
  List,
  // The dictionary atom with its in-place pairs.
  Dico,
};

inline constexpr std::uint32_t kAtomRegionCount = 5;

// The region of the atoms of a type code (Small for codes that have no atom).
constexpr EAtomRegion GetAtomRegionOfTypeCode(std::int32_t code) {
  switch (code) {
  case 11:
  case 12:
  case 14:
  case 26:
  case 30:
  case 32:
  case 37:
    return EAtomRegion::Medium;
  case 15:
    return EAtomRegion::Matrix;
  case 17:
    return EAtomRegion::List;
  case 18:
    return EAtomRegion::Dico;
  default:
    return EAtomRegion::Small;
  }
}

// A block of the region for an object of size bytes; std::bad_alloc when the object is larger
// than the region's blocks or the region cannot grow. Any thread.
void *AllocateAtomBlock(EAtomRegion region, std::size_t size);
// Gives a block back to its region; null is ignored. Any thread.
void FreeAtomBlock(EAtomRegion region, void *block) noexcept;
// Bytes of the region's blocks.
std::uint32_t GetAtomRegionBlockSize(EAtomRegion region);
// Blocks of the region handed out and not yet given back (0 before the region's first use).
std::int32_t GetAtomRegionLiveCount(EAtomRegion region);
// True when the address is a block of the region currently handed out.
bool IsLiveAtomRegionBlock(EAtomRegion region, const void *block);
// Gives the wholly free chunks of every region back to the heap; returns the bytes. No atom may be
// made or dropped meanwhile.
std::uint32_t TrimAtomPools();

} // namespace Qelvane::RTTI
