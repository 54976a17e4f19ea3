// Writes a map's ".win" file from its parts, in the layout the game's reader expects, for the
// current game type's family of layers, with the digest over the magic, the program's constant and
// the body. mapgen writes maps with it; tests and fuzz seeds make their files with it and refresh
// the digest of bytes they change.
#pragma once

#include "core/math/QelVector.h"
#include "ia/map/MapInfo.h"

#include <cstdint>
#include <vector>

namespace Qelvane::IA {

struct TMapInfoFileContent {
  Vector2 BoundsMin{0.0f, 0.0f};
  Vector2 BoundsMax{0.0f, 0.0f};
  std::vector<std::uint8_t> NavGraphImage;
  // Written when the family uses the layer: 0, 2, 3 for the tactical type, 0, 1 otherwise.
  std::vector<std::uint8_t> Layers[TMapInfo::kLayerCount];
  std::vector<TMapPoint> MapPoints;
  std::vector<std::uint8_t> SecondaryLayer;
};

// The file's bytes for the current game type (sparse database blocks empty).
std::vector<std::uint8_t> WriteMapInfoFile(const TMapInfoFileContent &content);
// Recomputes the digest of a file whose body was changed.
void RefreshMapInfoDigest(std::vector<std::uint8_t> &file);
// A secondary cell grid of that size whose cells are all zero.
std::vector<std::uint8_t> MakeZeroCellGrid(std::int32_t width, std::int32_t height);

} // namespace Qelvane::IA
