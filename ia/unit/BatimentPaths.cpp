#include "ia/unit/BatimentPaths.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <algorithm>
#include <cmath>

namespace Qelvane::IA {
namespace {

// The lists in the order of EList, with their property names.
struct TBatimentPathsList {
  const char *Name;
  TBatimentPaths::TList TBatimentPaths::*Member;
};
constexpr TBatimentPathsList kBatimentPathsLists[TBatimentPaths::kListCount] = {
    {"ByPass", &TBatimentPaths::ByPass},
    {"Vision", &TBatimentPaths::Vision},
    {"MultiPathParking", &TBatimentPaths::MultiPathParking},
    {"ParkingExit", &TBatimentPaths::ParkingExit},
    {"ParkingEntryLarge", &TBatimentPaths::ParkingEntryLarge},
    {"ParkingEntrySmall", &TBatimentPaths::ParkingEntrySmall},
    {"Runway", &TBatimentPaths::Runway},
    {"FactoryEntry", &TBatimentPaths::FactoryEntry},
    {"FactoryExit", &TBatimentPaths::FactoryExit},
};

// The frame of a building standing at the origin facing the x axis.
const Vector3 kBatimentOrigin{0.0f, 0.0f, 0.0f};
const Vector3 kBatimentAlongX{1.0f, 0.0f, 0.0f};

TBatimentPaths::TPolyline BatimentPlaced(const TBatimentPaths::TPolyline &points,
                                         const Vector3 &position, const Vector3 &direction) {
  TBatimentPaths::TPolyline placed;
  placed.Reserve(points.size());
  for (const Vector3 &point : points) {
    placed.push_back(TBatimentPaths::Place(point, position, direction));
  }
  return placed;
}

} // namespace

QEL_IMPLEMENT_CLASS(TBatimentPaths, 0, &TBatimentPaths::RegisterProperties)

void TBatimentPaths::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<float>::Create("Radius", &TBatimentPaths::Radius)));
  for (const TBatimentPathsList &list : kBatimentPathsLists) {
    metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
        RTTI::TPropertyFastAndDumbReadWriteField<TList>::Create(list.Name, list.Member)));
  }
}

const TBatimentPaths::TList &TBatimentPaths::GetList(EList list) const {
  return this->*kBatimentPathsLists[static_cast<std::uint32_t>(list)].Member;
}

const TNdfVectorList *TBatimentPaths::First(EList list) const {
  const TList &polylines = GetList(list);
  return polylines.empty() ? nullptr : polylines[0].Get();
}

void TBatimentPaths::QelLoaded(RTTI::TQelLoadedContext *context) {
  TParentClass::QelLoaded(context);
  Outline.Clear();
  const TNdfVectorList *first = First(EList::ByPass);
  if (first == nullptr || first->VectorList.empty()) {
    return;
  }
  float minX = first->VectorList[0].x;
  float maxX = minX;
  float minY = first->VectorList[0].y;
  float maxY = minY;
  for (const Vector3 &point : first->VectorList) {
    minX = std::min(minX, point.x);
    maxX = std::max(maxX, point.x);
    minY = std::min(minY, point.y);
    maxY = std::max(maxY, point.y);
  }
  Outline.push_back(Vector3{minX, minY, 0.0f});
  Outline.push_back(Vector3{minX, maxY, 0.0f});
  Outline.push_back(Vector3{maxX, maxY, 0.0f});
  Outline.push_back(Vector3{maxX, minY, 0.0f});
}

Vector3 TBatimentPaths::Place(const Vector3 &point, const Vector3 &position,
                              const Vector3 &direction) {
  return Vector3{direction.x * point.x - direction.y * point.y + position.x,
                 direction.y * point.x + direction.x * point.y + position.y, position.z};
}

void TBatimentPaths::GetPlacedPolylines(EList list, evector<TPolyline> &out,
                                        const Vector3 &position, const Vector3 &direction) const {
  for (const refptr<TNdfVectorList> &polyline : GetList(list)) {
    out.push_back(polyline != nullptr ? BatimentPlaced(polyline->VectorList, position, direction)
                                      : TPolyline());
  }
}

TBatimentPaths::TPolyline TBatimentPaths::GetPlacedVision(std::uint32_t index,
                                                          const Vector3 &position,
                                                          const Vector3 &direction) const {
  if (index >= Vision.size() || Vision[index] == nullptr) {
    return TPolyline();
  }
  return BatimentPlaced(Vision[index]->VectorList, position, direction);
}

Vector3 TBatimentPaths::FirstPolylineEnd(EList list, bool last, const Vector3 &position,
                                         const Vector3 &direction) const {
  const TNdfVectorList *first = First(list);
  if (first == nullptr || first->VectorList.empty()) {
    return kBatimentOrigin;
  }
  return Place(last ? first->VectorList.back() : first->VectorList.front(), position, direction);
}

Vector3 TBatimentPaths::GetFactoryEntryFirstPoint(const Vector3 &position,
                                                  const Vector3 &direction) const {
  return FirstPolylineEnd(EList::FactoryEntry, false, position, direction);
}

Vector3 TBatimentPaths::GetFactoryEntryLastPoint(const Vector3 &position,
                                                 const Vector3 &direction) const {
  return FirstPolylineEnd(EList::FactoryEntry, true, position, direction);
}

Vector3 TBatimentPaths::GetFactoryExitFirstPoint(const Vector3 &position,
                                                 const Vector3 &direction) const {
  return FirstPolylineEnd(EList::FactoryExit, false, position, direction);
}

Vector3 TBatimentPaths::GetFactoryExitLastPoint(const Vector3 &position,
                                                const Vector3 &direction) const {
  return FirstPolylineEnd(EList::FactoryExit, true, position, direction);
}

TBatimentPaths::TPolyline TBatimentPaths::GetPlacedOutline(const Vector3 &position,
                                                           const Vector3 &direction) const {
  return BatimentPlaced(Outline, position, direction);
}

std::optional<std::uint32_t> TBatimentPaths::GetByPassPointCount() const {
  if (ByPass.empty()) {
    return std::nullopt;
  }
  return ByPass[0] != nullptr ? ByPass[0]->VectorList.size() : 0u;
}

std::optional<float> TBatimentPaths::GetByPassRadius() const {
  if (ByPass.empty()) {
    return std::nullopt;
  }
  float radius = 0.0f;
  if (ByPass[0] != nullptr) {
    for (const Vector3 &point : ByPass[0]->VectorList) {
      const Vector3 placed = Place(point, kBatimentOrigin, kBatimentAlongX);
      radius = std::max(radius, std::sqrt(placed.x * placed.x + placed.y * placed.y));
    }
  }
  return radius;
}

} // namespace Qelvane::IA
