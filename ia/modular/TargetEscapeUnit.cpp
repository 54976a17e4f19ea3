#include "ia/modular/TargetEscapeUnit.h"

#include "ia/data/Networkable.h"
#include "ia/data/WorldDatabases.h"
#include "ia/groups/PathRequest.h"
#include "ia/save/SaveStream.h"
#include "ia/unit/BaseUnite.h"

#include <cmath>

namespace Qelvane::IA {

TTargetEscapeUnit::TTargetEscapeUnit() = default;

TTargetEscapeUnit::TTargetEscapeUnit(TBaseUnite *from, float distance)
    : TTargetWithPath(kPathSearchLayer, 0), Distance(distance), From(from) {}

TBaseUnite *TTargetEscapeUnit::GetEscapedUnit() const { return From.Get(); }

Vector3 TTargetEscapeUnit::EscapePointFrom(const Vector3 &position) const {
  const TBaseUnite *from = From.Get();
  if (from == nullptr) {
    return position;
  }
  const Vector3 other = from->GetPosition3D();
  Vector3 away{position.x - other.x, position.y - other.y, position.z - other.z};
  const float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
  // Standing on the other unit gives no direction: the zero vector leaves the unit in place.
  if (length != 0.0f) {
    away = {away.x / length, away.y / length, away.z / length};
  }
  return {position.x + away.x * Distance, position.y + away.y * Distance,
          position.z + away.z * Distance};
}

void TTargetEscapeUnit::ComputePath(const TPathMover &unit) {
  ComputePathTo(unit, EscapePointFrom(unit.Position), kPathSearchLayer);
}

bool TTargetEscapeUnit::NeedsNewPath(float time, const TPathMover &unit) const {
  (void)time;
  (void)unit;
  return From.Get() == nullptr;
}

void TTargetEscapeUnit::FillState(TSaveWriter &writer) const {
  TTargetWithPath::FillState(writer);
  const TBaseUnite *from = From.Get();
  writer.WriteValue<std::int32_t>(from != nullptr ? from->GetObjectId() : 0);
  writer.WriteValue(Distance);
}

bool TTargetEscapeUnit::LoadState(TSaveReader &reader) {
  if (!TTargetWithPath::LoadState(reader)) {
    return false;
  }
  const auto id = reader.ReadValue<std::int32_t>();
  Distance = reader.ReadValue<float>();
  const TNetworkableDatabase *units = GetWorldDatabases().Networkable;
  From = id != 0 && units != nullptr ? dynamic_cast<TBaseUnite *>(units->Find(id)) : nullptr;
  return !reader.HasFailed();
}

} // namespace Qelvane::IA
