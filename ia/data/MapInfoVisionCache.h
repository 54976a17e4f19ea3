// The precomputed vision table of a map: for pairs of nearby hexagons of the hexagon map, the
// least and greatest vision range that an observer in one needs to see into the other (the
// distance between the two outlines plus the range that the terrain between them takes away).
// The computer opponent's defence and target choices and its influence map read it; the map
// constants object loads it from the file the map tool wrote (VisionCacheFile.h). A file that is
// missing, damaged or built for another grid or other terrain values leaves the cache unloaded
// (state 0), and every lookup then answers -1, "no information".
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"
#include "ia/data/VisionCacheFile.h"
#include "core3d/world/WorldFloor.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

// Fills the list with the visibility modifiers of the registered terrain types, in registry
// order; installed by the terrain registry so that the signature follows the loaded terrains.
using TTerrainVisibilitySource = void (*)(evector<TTerrainVisibilityModifiers> &terrains);
// Installs the source (null: no terrain enters the signature) and answers the previous one.
TTerrainVisibilitySource SetTerrainVisibilitySource(TTerrainVisibilitySource source);

// The signature of the current hexagon map configuration and terrain types; false when no
// configuration is loaded.
bool ComputeCurrentVisionCacheSignature(std::int32_t &signature);

class TMapInfoVisionCache : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMapInfoVisionCache, RTTI::TBaseClass)
  // "OutputFile", "Ray", "GroundRay", "VerticalShift_Ground", "VerticalShift_Air",
  // "WorldFloorMeshKdTree".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Load states.
  static constexpr std::int32_t StateNotLoaded = 0;
  static constexpr std::int32_t StateLoaded = 2;

  TMapInfoVisionCache();
  ~TMapInfoVisionCache() override;

  // Reads "OutputFile" through the file system; state 2 when it matches the current grid and
  // terrains, else 0.
  void LoadVisionCache();
  // Takes the content of a file already read (its bytes checked); state 2 when it matches the
  // current grid and terrains, else 0.
  void LoadVisionCacheFromBytes(const std::uint8_t *bytes, std::uint32_t size);

  std::int32_t GetState() const { return State; }
  const TVisionCacheFileData &GetContent() const { return Content; }

  // Least vision range from hexagon a (at its level) to b (at its); -1 without information.
  float GetMinVisionDistance(std::int32_t a, std::int32_t b, std::int32_t levelA,
                             std::int32_t levelB) const;
  // Greatest vision range; -1 without information.
  float GetMaxVisionDistance(std::int32_t a, std::int32_t b, std::int32_t levelA,
                             std::int32_t levelB) const;
  // Squared smallest and largest distance between the two hexagons' outlines on the loaded grid.
  float GetMinHexagonDistanceSq(std::int32_t a, std::int32_t b) const;
  float GetMaxHexagonDistanceSq(std::int32_t a, std::int32_t b) const;

  // The outline distance shapes for a column offset dc, row offset dr and whether the first
  // hexagon's column is odd, on hexagons of width w and height h.
  static float MinDistanceSqShape(std::int32_t dc, std::int32_t dr, bool odd, float w, float h);
  static float MaxDistanceSqShape(std::int32_t dc, std::int32_t dr, bool odd, float w, float h);

  // Properties.
  TFileName OutputFile;
  // Greatest distance between hexagon centres for which pairs are computed.
  float Ray = 0.0f;
  // The same for ground-to-ground pairs.
  float GroundRay = 0.0f;
  // Heights of ground and airborne observers or targets above the ground.
  float VerticalShiftGround = 0.0f;
  float VerticalShiftAir = 0.0f;
  // The ground the file is generated over (the map tool's business).
  refptr<TWorldFloor> WorldFloorMeshKdTree;

private:
  using TDistanceShape = float (*)(std::int32_t dc, std::int32_t dr, bool odd, float w, float h);
  float OutlineDistanceSq(std::int32_t a, std::int32_t b, TDistanceShape shape) const;
  float Lookup(std::int32_t a, std::int32_t b, std::int32_t levelA, std::int32_t levelB,
               bool greatest) const;

  std::int32_t State = StateNotLoaded;
  TVisionCacheFileData Content;
};

} // namespace Qelvane::IA
