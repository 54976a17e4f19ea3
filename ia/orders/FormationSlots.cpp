#include "ia/orders/FormationSlots.h"

#include "ia/data/FormationConstantes.h"
#include "ia/orders/SlotAssignment.h"

#include <cmath>

namespace Qelvane::IA {

TFormationKindSpacing MovingFormationSpacing(std::int32_t kind) {
  const auto code = std::uint32_t(kind);
  return TFormationKindSpacing{FormationStatics::GetLargeurLigneEnMouvement(code),
                               FormationStatics::GetEspaceEntreSectionEnMouvement(code),
                               FormationStatics::GetEspaceEntreSectionProfondeurEnMouvement(code),
                               FormationStatics::GetDistanceCategorySuivante(code)};
}

float CompanyLineOffset(std::uint32_t index, std::uint32_t count, float spacing) {
  return spacing * 0.5f - spacing * float(count / 2) + float(index) * spacing;
}

std::uint32_t FormationRowCount(std::uint32_t count, std::uint32_t columns) {
  return count / columns + (count % columns != 0 ? 1u : 0u);
}

void AppendFormationRow(std::uint32_t k, float x, float centreY, float s, evector<Vector2> &slots) {
  std::uint32_t placed = 0;
  float offset = 0.0f;
  if (k % 2 == 1) {
    slots.push_back({x, centreY});
    placed = 1;
    offset = s;
  } else {
    offset = s * 0.5f;
  }
  for (; placed < k; placed += 2, offset += s) {
    slots.push_back({x, centreY + offset});
    slots.push_back({x, centreY - offset});
  }
}

Vector2 BuildKindBlock(const TFormationKindSpacing &spacing, std::uint32_t count,
                       const Vector2 &start, evector<Vector2> &slots) {
  // A row narrower than its spacing (or unset data) still holds one unit.
  const float perRow =
      spacing.Lateral > 0.0f ? std::floor(spacing.RowWidth / spacing.Lateral) : 1.0f;
  const std::uint32_t columns = perRow >= 1.0f ? std::uint32_t(perRow) : 1u;
  const std::uint32_t rows = FormationRowCount(count, columns);
  float x = start.x;
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint32_t k = row + 1 < rows || count % columns == 0 ? columns : count % columns;
    AppendFormationRow(k, x, start.y, spacing.Lateral, slots);
    x -= spacing.Depth;
  }
  return {start.x - float(rows) * spacing.Depth, start.y};
}

void LayoutFormationSlots(evector<TFormationSlotUnit> &units, const Vector2 &origin,
                          const Vector2 &destination) {
  TFormationKindSpacing spacing[kFormationKindCount];
  for (std::int32_t kind = 0; kind < kFormationKindCount; ++kind) {
    spacing[kind] = MovingFormationSpacing(kind);
  }
  LayoutFormationSlots(units, origin, destination, spacing);
}

void LayoutFormationSlots(evector<TFormationSlotUnit> &units, const Vector2 &origin,
                          const Vector2 &destination,
                          const TFormationKindSpacing (&spacing)[kFormationKindCount]) {
  evector<std::uint32_t> byKind[kFormationKindCount];
  for (std::uint32_t i = 0; i < units.size(); ++i) {
    const std::int32_t kind = units[i].Kind;
    if (kind >= 0 && kind < kFormationKindCount) {
      byKind[kind].push_back(i);
    }
  }
  const float dx = destination.x - origin.x;
  const float dy = destination.y - origin.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // A move going nowhere still needs a facing; (1, 1) is left unnormalised on purpose.
  const Vector2 forward = length != 0.0f ? Vector2{dx / length, dy / length} : Vector2{1.0f, 1.0f};
  const Vector2 right{forward.y, -forward.x};
  Vector2 start{0.0f, 0.0f};
  evector<Vector2> local;
  evector<Vector2> world;
  evector<Vector2> present;
  evector<std::int32_t> permutation;
  for (std::int32_t kind = 0; kind < kFormationKindCount; ++kind) {
    const evector<std::uint32_t> &members = byKind[kind];
    const std::uint32_t n = members.size();
    if (n == 0) {
      continue;
    }
    local.ClearKeepingStorage();
    const Vector2 end = BuildKindBlock(spacing[kind], n, start, local);
    world.ClearKeepingStorage();
    present.ClearKeepingStorage();
    for (std::uint32_t k = 0; k < n; ++k) {
      world.push_back({destination.x + local[k].x * forward.x + local[k].y * right.x,
                       destination.y + local[k].x * forward.y + local[k].y * right.y});
      present.push_back(units[members[k]].Position);
    }
    permutation.Resize(n);
    AssignPointsToSlots(present.data(), n, world.data(), n, permutation.data());
    for (std::uint32_t k = 0; k < n; ++k) {
      units[members[k]].Slot = world[std::uint32_t(permutation[k])];
    }
    start = {end.x + units[members[0]].Radius - spacing[kind].NextKindGap, end.y};
  }
}

} // namespace Qelvane::IA
