#include "ia/orders/FormationOffsets.h"

#include "ia/GameType.h"
#include "ia/movement/Path.h"
#include "ia/orders/FormationSlots.h"
#include "ia/orders/SlotAssignment.h"

#include <cmath>

namespace Qelvane::IA {
namespace {

Vector2 FormationPathEnd(const TPath &path) { return path.GetSegment(path.GetSegmentCount() - 1).End; }

} // namespace

void ComputeFormationOffsets(TUnitOffsetTable &out, const TPath &path,
                             const evector<TBaseUnite *> &units,
                             const IFormationOffsetServices &services) {
  if (path.IsEmpty() || units.empty()) {
    return;
  }
  if (IsKordane()) {
    ComputeCompanyFormationOffsets(out, path, units, services);
    return;
  }
  evector<TFormationUnitEntry> entries;
  Vector2 sum{0.0f, 0.0f};
  for (TBaseUnite *unit : units) {
    TFormationUnitEntry entry;
    entry.Unit = unit;
    entries.push_back(entry);
    const Vector2 position = services.GetUnitPosition(*unit);
    sum.x += position.x;
    sum.y += position.y;
  }
  const float count = float(units.size());
  services.PlaceUnits(entries, {sum.x / count, sum.y / count}, FormationPathEnd(path));
  for (const TFormationUnitEntry &entry : entries) {
    out.Set(entry.Unit, {entry.Offset.x, entry.Offset.y, 0.0f});
  }
}

void ComputeCompanyFormationOffsets(TUnitOffsetTable &out, const TPath &path,
                                    const evector<TBaseUnite *> &units,
                                    const IFormationOffsetServices &services) {
  if (path.IsEmpty()) {
    return;
  }
  evector<TFormationCompany> companies;
  services.CollectCompanies(units, companies);
  if (companies.empty()) {
    return;
  }
  Vector2 centroid{0.0f, 0.0f};
  for (TFormationCompany &company : companies) {
    company.Offset = {0.0f, 0.0f, 0.0f};
    company.Weight = 1.0f;
    company.Kind = 5;
    company.Extra = 0;
    centroid.x += company.Position.x;
    centroid.y += company.Position.y;
  }
  centroid.x /= float(companies.size());
  centroid.y /= float(companies.size());
  services.PlaceCompanies(companies, centroid, FormationPathEnd(path));

  // The frame follows the path's first segment and stands at its end.
  const TSegmentPath &first = path.GetSegment(0);
  Vector2 direction = first.Direction();
  if (direction.x == 0.0f && direction.y == 0.0f) {
    direction = {1.0f, 0.0f};
  } else {
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length != 0.0f) {
      direction = {direction.x / length, direction.y / length};
    }
  }
  const Vector2 origin = first.End;

  evector<Vector3> local;
  evector<Vector2> world;
  evector<Vector2> points;
  evector<std::int32_t> permutation;
  for (const TFormationCompany &company : companies) {
    const std::uint32_t count = company.Members.size();
    if (count == 0) {
      continue;
    }
    local.ClearKeepingStorage();
    world.ClearKeepingStorage();
    points.ClearKeepingStorage();
    for (std::uint32_t k = 0; k < count; ++k) {
      const float y = company.Offset.y + CompanyLineOffset(k, count, company.Spacing);
      local.push_back({company.Offset.x, y, company.Offset.z});
      world.push_back({origin.x - (direction.x * company.Offset.x - direction.y * y),
                       origin.y - (direction.y * company.Offset.x + direction.x * y)});
      points.push_back(services.GetUnitPosition(*company.Members[k]));
    }
    permutation.Resize(count);
    AssignPointsToSlots(points.data(), count, world.data(), count, permutation.data());
    for (std::uint32_t i = 0; i < count; ++i) {
      out.Set(company.Members[i], local[std::uint32_t(permutation[i])]);
    }
  }
}

void PlaceUnitsOnCells(TUnitOffsetTable &out, const evector<TBaseUnite *> &units,
                       const Vector2 &centre, const IFormationOffsetServices &services) {
  if (units.empty()) {
    return;
  }
  evector<Vector2> cells;
  if (!services.FindFreeCells(units, centre, cells) || cells.empty()) {
    return;
  }
  evector<Vector2> points;
  for (TBaseUnite *unit : units) {
    points.push_back(services.GetUnitPosition(*unit));
  }
  const std::uint32_t count = units.size() > cells.size() ? units.size() : cells.size();
  evector<std::int32_t> permutation;
  permutation.Resize(count);
  AssignPointsToSlots(points.data(), points.size(), cells.data(), cells.size(), permutation.data());
  for (std::uint32_t i = 0; i < units.size(); ++i) {
    const auto cell = std::uint32_t(permutation[i]);
    if (cell < cells.size()) {
      out.Set(units[i], {cells[cell].x, cells[cell].y, 0.0f});
    }
  }
}

} // namespace Qelvane::IA
