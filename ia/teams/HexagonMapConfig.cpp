#include "ia/teams/HexagonMapConfig.h"

#include "ia/data/FieldRegistration.h"
#include "ia/data/MapInfoGeneratorInfo.h"
#include "ia/data/TunableConstante.h"
#include "reflection/rtti/ClassImplementation.h"

#include <cmath>

namespace Qelvane::IA {

const Vector2 THexagonMapConfig::kCornerDirections[kCornerCount + 1] = {
    {1.0f, 0.0f}, {0.5f, 1.0f}, {-0.5f, 1.0f}, {-1.0f, 0.0f},
    {-0.5f, -1.0f}, {0.5f, -1.0f}, {1.0f, 0.0f}};

QEL_IMPLEMENT_CLASS(THexagonMapConfig, 0, &THexagonMapConfig::RegisterProperties)

void THexagonMapConfig::RegisterProperties(RTTI::TMetaClass *metaClass) {
  using Self = THexagonMapConfig;
  RegisterFieldProperty(metaClass, "Param_Width_Hexagon", &Self::ParamWidthHexagon);
  RegisterFieldProperty(metaClass, "Param_BorderWidthPercent_Hexagon",
                        &Self::ParamBorderWidthPercentHexagon);
  RegisterFieldProperty(metaClass, "MapInfoLoader", &Self::MapInfoLoader);
}

void THexagonMapConfig::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  if (MapInfoLoader) {
    MapInfoLoader->CallQelLoaded(context);
    Setup(MapInfoLoader->Dimensions.x, MapInfoLoader->Dimensions.y);
  }
}

void THexagonMapConfig::Setup(float sizeX, float sizeY) {
  const float w = ParamWidthHexagon;
  SizeX = sizeX;
  SizeY = sizeY;
  Radius = w / 2.0f;
  Height = std::sqrt(3.0f) / 2.0f * w;
  InnerRadius = Radius - ParamBorderWidthPercentHexagon * Radius;
  HalfHeight = Height / 2.0f;
  InverseRadius = 1.0f / Radius;
  InverseHalfHeight = 2.0f / Height;
  Sqrt3 = Height / Radius;
  InverseSqrt3 = Radius / Height;
  OneThird = 1.0f / 3.0f;
  const float columnStep = 0.75f * w;
  Columns = static_cast<std::int32_t>(std::floor((Radius + sizeX + columnStep) / columnStep + 1.0f));
  Rows = static_cast<std::int32_t>(std::floor((HalfHeight + sizeY + Height) / Height + 1.0f));
  CellCount = Columns * Rows;
  Initialised = true;
  UseHexagons = TunableStatics::UseHexagons;
}

std::int32_t THexagonMapConfig::GetCellIndexAt(float x, float y) const {
  // The negated comparisons also refuse NaN.
  if (!Initialised || !(x >= 0.0f) || !(y >= 0.0f) || x > SizeX || y > SizeY) {
    return -1;
  }
  // Flat-topped cells addressed on three skewed axes.
  const float t = y / Sqrt3;
  const float a = std::floor((x + t) / Radius);
  const float d = std::ceil((x - t) / Radius);
  const auto column = static_cast<std::int32_t>(std::floor((a + d + 1.0f) / 3.0f));
  const auto k = static_cast<std::int32_t>(std::floor(y / HalfHeight)) + 1;
  const std::int32_t row = (k - (column % 2)) / 2;
  if (column < 0 || column >= Columns || row < 0 || row >= Rows) {
    return -1;
  }
  return column + row * Columns;
}

Vector2 THexagonMapConfig::GetCellCentre(std::int32_t cell) const {
  const QelVector<std::int32_t, 2> columnRow = GetCellColumnRow(cell);
  const float odd = (columnRow.x % 2) != 0 ? HalfHeight : 0.0f;
  return {static_cast<float>(columnRow.x) * 0.75f * ParamWidthHexagon,
          static_cast<float>(columnRow.y) * Height + odd};
}

Vector2 THexagonMapConfig::GetCornerOffset(int t) const {
  const Vector2 direction = kCornerDirections[t];
  return {direction.x * Radius, direction.y * HalfHeight};
}

bool THexagonMapConfig::AreCellsAdjacent(std::int32_t a, std::int32_t b) const {
  const std::int32_t ca = a % Columns, ra = a / Columns;
  const std::int32_t cb = b % Columns, rb = b / Columns;
  const std::int32_t columnGap = ca > cb ? ca - cb : cb - ca;
  const std::int32_t rowGap = ra > rb ? ra - rb : rb - ra;
  if (ca == cb && rowGap == 1) {
    return true;
  }
  if (columnGap != 1) {
    return false;
  }
  if (ra == rb) {
    return true;
  }
  return (ca % 2) == 0 ? rb == ra - 1 : rb == ra + 1;
}

} // namespace Qelvane::IA
