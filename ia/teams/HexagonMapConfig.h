// The geometry of the hexagon map laid over the battlefield when the tunable switch UseHexagons
// is on: flat-topped hexagons of width w (corner to corner), in columns 0.75 w apart, odd columns
// half a hexagon higher in y. The configuration is an NDF object and the one instance (a
// singleton made by the data loader); loading it sizes the grid from the map's dimensions. Game
// phases, orders, the map caches and the computer opponent ask it which cell a point lies in,
// where a cell's centre is and which cells touch. Cells are numbered column + row x columns.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "ia/data/MapInfoGeneratorInfo.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {


class THexagonMapConfig : public RTTI::TBaseClass, public Meta::TSingleton<THexagonMapConfig, 0> {
  QEL_DECLARE_CLASS(THexagonMapConfig, RTTI::TBaseClass)
  // "Param_Width_Hexagon", "Param_BorderWidthPercent_Hexagon", "MapInfoLoader".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Corner directions from a cell's centre, in units of (outer radius, half height); the seventh
  // repeats the first so that edge t runs from corner t to corner t + 1.
  static constexpr int kCornerCount = 6;
  static const Vector2 kCornerDirections[kCornerCount + 1];

  // Becomes the instance.
  THexagonMapConfig() : Meta::TSingleton<THexagonMapConfig, 0>(this) {}

  // Loads the map information first, then sets the grid up from its dimensions (x, y); without
  // map information the grid stays uninitialised.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // Computes every derived value for a map of sizeX x sizeY and copies the UseHexagons switch.
  void Setup(float sizeX, float sizeY);

  // The cell holding (x, y); -1 for a negative coordinate or a point beyond the map's extent.
  std::int32_t GetCellIndexAt(float x, float y) const;
  // The centre of the cell: (column x 0.75 w, row x h, plus h/2 for odd columns).
  Vector2 GetCellCentre(std::int32_t cell) const;
  // cell div columns.
  std::int32_t GetCellRow(std::int32_t cell) const { return cell / Columns; }
  // (cell mod columns, cell div columns).
  QelVector<std::int32_t, 2> GetCellColumnRow(std::int32_t cell) const {
    return {cell % Columns, cell / Columns};
  }
  // Offset from a cell's centre to its corner t (0 to 6, 6 repeating 0).
  Vector2 GetCornerOffset(int t) const;
  // Whether the two cells share an edge.
  bool AreCellsAdjacent(std::int32_t a, std::int32_t b) const;

  // Properties.
  // w: width of a hexagon from corner to corner.
  float ParamWidthHexagon = 0.0f;
  // b: part of the outer radius taken by the border.
  float ParamBorderWidthPercentHexagon = 0.0f;
  refptr<TMapInfoGeneratorInfo> MapInfoLoader;

  // Derived by Setup.
  float SizeX = 0.0f;
  float SizeY = 0.0f;
  float Radius = 0.0f;             // r = w / 2
  float Height = 0.0f;             // h = sqrt(3) / 2 x w, flat side to flat side
  float InnerRadius = 0.0f;        // r - b x r
  float HalfHeight = 0.0f;         // h / 2
  float InverseRadius = 0.0f;      // 1 / r
  float InverseHalfHeight = 0.0f;  // 2 / h
  float Sqrt3 = 0.0f;              // h / r
  float InverseSqrt3 = 0.0f;       // r / h
  float OneThird = 0.0f;
  std::int32_t Columns = 0;
  std::int32_t Rows = 0;
  std::int32_t CellCount = 0;
  bool Initialised = false;
  // The UseHexagons switch as it was when the grid was set up.
  bool UseHexagons = false;
};

} // namespace Qelvane::IA
