#include "ia/world/GeoDBWithTimer.h"

#include "ia/gameplay/UniteDescriptor.h"
#include "ia/modular/Query.h"
#include "ia/unit/BaseUnite.h"
#include "ia/world/World.h"

#include <algorithm>

namespace Qelvane::IA {

float TGeoDBObjectTraits<TBaseUnite>::X(const TBaseUnite &unit) { return unit.GetPosition3D().x; }
float TGeoDBObjectTraits<TBaseUnite>::Y(const TBaseUnite &unit) { return unit.GetPosition3D().y; }
float TGeoDBObjectTraits<TBaseUnite>::Radius(const TBaseUnite &unit) {
  const TUniteDescriptor *kind = unit.GetUniteDescriptor();
  return kind != nullptr ? kind->Radius : 0.0f;
}

TGeoDBWithTimer::TGeoDBWithTimer(float minX, float minY, float maxX, float maxY)
    : GridA(minX, minY, maxX, maxY), GridB(minX, minY, maxX, maxY) {}

namespace {
Vector2 GeoDBMapMin() {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetMapInfo().GetBoundsMin() : Vector2{0.0f, 0.0f};
}
Vector2 GeoDBMapMax() {
  const TWorld *world = TWorld::GetInstance();
  return world != nullptr ? world->GetMapInfo().GetBoundsMax() : Vector2{0.0f, 0.0f};
}
} // namespace

TGeoDBWithTimer::TGeoDBWithTimer()
    : TGeoDBWithTimer(GeoDBMapMin().x, GeoDBMapMin().y, GeoDBMapMax().x, GeoDBMapMax().y) {}

TGeoDBWithTimer::~TGeoDBWithTimer() {
  for (TBaseUnite *unit : Watched) {
    unit->RemoveContainer(this);
  }
}

TGeoDBWithTimer::EGrid TGeoDBWithTimer::GridOf(const TBaseUnite &unit) {
  if (unit.GetObjectId() != 0) {
    return EGrid::A;
  }
  if (unit.HasCadavreModule() || unit.IsGroupBarycentre()) {
    return EGrid::None;
  }
  return EGrid::B;
}

void TGeoDBWithTimer::Add(TBaseUnite *unit) {
  if (std::find(Watched.begin(), Watched.end(), unit) != Watched.end()) {
    return;
  }
  unit->AddContainer(this);
  Watched.push_back(unit);
  switch (GridOf(*unit)) {
  case EGrid::A:
    GridA.Insert(unit);
    break;
  case EGrid::B:
    GridB.Insert(unit);
    break;
  case EGrid::None:
    break;
  }
}

void TGeoDBWithTimer::Remove(TBaseUnite *unit) {
  // The grid is found by looking, not by GridOf: a unit registered in the networkable database
  // after it was added still sits in grid B.
  if (GridA.Contains(unit)) {
    GridA.Remove(unit);
  } else if (GridB.Contains(unit)) {
    GridB.Remove(unit);
  } else if (GridOf(*unit) == EGrid::A) {
    GridA.Remove(unit); // reports the unit that is not there
  } else if (GridOf(*unit) == EGrid::B) {
    GridB.Remove(unit);
  }
}

void TGeoDBWithTimer::RemoveAndUnwatch(TBaseUnite *unit) {
  Remove(unit);
  Unwatch(unit);
}

void TGeoDBWithTimer::Unwatch(TBaseUnite *unit) {
  for (std::uint32_t i = Watched.size(); i-- > 0;) {
    if (Watched[i] == unit) {
      Watched.EraseAt(i);
      unit->RemoveContainer(this);
      return;
    }
  }
}

void TGeoDBWithTimer::Find(std::uint32_t grids, float x, float y, float radius,
                           TUnitList &results) const {
  if ((grids & kGridA) != 0) {
    GridA.QueryCircle(x, y, radius, results);
  }
  if ((grids & kGridB) != 0) {
    GridB.QueryCircle(x, y, radius, results);
  }
}

void TGeoDBWithTimer::FindWithCallback(std::uint32_t grids, const TUnitGeoDBQuery &query) const {
  TUnitList results;
  Find(grids, query.X, query.Y, query.Radius, results);
  if (query.Callback != nullptr) {
    query.Callback->OnResults(results);
  }
}

void TGeoDBWithTimer::FindUnites(float x, float y, float radius, const TQuery *filter,
                                 TUnitList &results) const {
  TUnitList found;
  Find(kGridA, x, y, radius, found);
  for (TBaseUnite *unit : found) {
    if (filter == nullptr || filter->KeepUnit(*unit)) {
      results.push_back(unit);
    }
  }
}

void TGeoDBWithTimer::Refresh() {
  GridA.Refresh();
  GridB.Refresh();
}

void TGeoDBWithTimer::OnKillableDestroyed(TKillable *killable) {
  // Only units register this container. A watched unit that was already taken out (Remove keeps
  // watching) dies without a report.
  TBaseUnite *unit = static_cast<TBaseUnite *>(killable);
  // The unit drops its holders itself; every registration of this container goes.
  for (std::uint32_t i = Watched.size(); i-- > 0;) {
    if (Watched[i] == unit) {
      Watched.EraseAt(i);
    }
  }
  if (GridA.Contains(unit)) {
    GridA.Remove(unit);
  } else if (GridB.Contains(unit)) {
    GridB.Remove(unit);
  }
}

} // namespace Qelvane::IA
