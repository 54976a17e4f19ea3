// The polylines a building offers to traffic, in the building's own frame: by-pass roads, vision
// lines, parking lanes, runways, factory doors. Movement and production place them in the world
// at the building's position and direction; the building's descriptor derives its radius from the
// first by-pass polyline, and the placement of units uses the outline of that polyline.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "ia/unit/NdfVectorList.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>
#include <optional>

namespace Qelvane::IA {

class TBatimentPaths : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TBatimentPaths, RTTI::TBaseClass)
  // "Radius" and the nine lists, in the order of EList.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The nine lists of polylines.
  enum class EList : std::uint8_t {
    ByPass,
    Vision,
    MultiPathParking,
    ParkingExit,
    ParkingEntryLarge,
    ParkingEntrySmall,
    Runway,
    FactoryEntry,
    FactoryExit,
  };
  static constexpr std::uint32_t kListCount = 9;
  using TPolyline = evector<Vector3>;

  // Derives the outline from the first by-pass polyline.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // A point of the building's frame placed at the position, the direction being the unit vector
  // (cosine, sine) of the heading: (dx x - dy y + px, dy x + dx y + py, pz).
  static Vector3 Place(const Vector3 &point, const Vector3 &position, const Vector3 &direction);

  // Every polyline of the list, placed (appended to out, in list order).
  void GetPlacedPolylines(EList list, evector<TPolyline> &out, const Vector3 &position,
                          const Vector3 &direction) const;
  // One polyline of the "Vision" list, placed; empty past the list's end.
  TPolyline GetPlacedVision(std::uint32_t index, const Vector3 &position,
                            const Vector3 &direction) const;
  // The first and the last point of the first "FactoryEntry" or "FactoryExit" polyline, placed;
  // (0, 0, 0) when the list or the polyline is empty.
  Vector3 GetFactoryEntryFirstPoint(const Vector3 &position, const Vector3 &direction) const;
  Vector3 GetFactoryEntryLastPoint(const Vector3 &position, const Vector3 &direction) const;
  Vector3 GetFactoryExitFirstPoint(const Vector3 &position, const Vector3 &direction) const;
  Vector3 GetFactoryExitLastPoint(const Vector3 &position, const Vector3 &direction) const;
  // The four outline points, placed; empty when no outline was derived.
  TPolyline GetPlacedOutline(const Vector3 &position, const Vector3 &direction) const;
  // Points of the first "ByPass" polyline; none when the list is empty.
  std::optional<std::uint32_t> GetByPassPointCount() const;
  // The largest planar distance from the building's centre to a point of the first by-pass
  // polyline (0 for a polyline without points); none when the list is empty. The building's
  // descriptor takes it as its radius.
  std::optional<float> GetByPassRadius() const;

  using TList = evector<refptr<TNdfVectorList>>;
  const TList &GetList(EList list) const;
  // The derived outline in the building's frame: (min x, min y), (min x, max y), (max x, max y),
  // (max x, min y), z = 0; empty without a by-pass polyline with points.
  const TPolyline &GetOutline() const { return Outline; }

  float Radius = 0.0f;
  TList ByPass;
  TList Vision;
  TList MultiPathParking;
  TList ParkingExit;
  TList ParkingEntryLarge;
  TList ParkingEntrySmall;
  TList Runway;
  TList FactoryEntry;
  TList FactoryExit;

private:
  // The first polyline of a list; null when the list is empty or its entry is none.
  const TNdfVectorList *First(EList list) const;
  Vector3 FirstPolylineEnd(EList list, bool last, const Vector3 &position,
                           const Vector3 &direction) const;

  TPolyline Outline;
};

} // namespace Qelvane::IA
