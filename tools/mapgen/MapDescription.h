// The description of a map that the map generator turns into the map's data files: the ground,
// the terrain zones as convex polygons with their terrain codes, the terrain types, the hexagon
// grid and map constants (whose vision cache it generates), the area managers with their areas as
// convex polygons, and the game-design items of the scenario. Written in NDF text, compiled by
// ndfc like any other data, and loaded by the generator before it writes the files.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane {

class TGameDesignItemList;
class TWorldFloor;

namespace IA {
class TIAMapConstantes;
class TMapInfoGeneratorInfo;
class TKordaneTerrain;
} // namespace IA

namespace MapGen {

// One convex terrain zone of the zone mesh.
class TMapGenZone : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMapGenZone, RTTI::TBaseClass)
  // "Code", "Corners".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The terrain code the zone's triangles carry.
  std::int32_t Code = 0;
  // The polygon's corners (x, y; z unused), in either winding.
  evector<Vector3> Corners;
};

// One area of an area manager.
class TMapGenArea : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMapGenArea, RTTI::TBaseClass)
  // "Id", "Name", "Corners", "Height", "BorderWidth".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  std::int32_t Id = 0;
  TQelString<char> Name;
  // The convex polygon (x, y; z unused) in drawing order.
  evector<Vector3> Corners;
  // Height of the area's ground mesh.
  float Height = 0.0f;
  // Width of the border band inside the outline.
  float BorderWidth = 0.0f;
};

// The areas of one area manager of the scenario.
class TMapGenAreaManager : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMapGenAreaManager, RTTI::TBaseClass)
  // "Areas".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  evector<refptr<TMapGenArea>> Areas;
};

// The circles covering one movement layer's passable ground.
class TMapGenLayer : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMapGenLayer, RTTI::TBaseClass)
  // "Index", "Circles".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The movement layer, 0 to 3.
  std::int32_t Index = 0;
  // Each circle as (centre x, centre y, radius).
  evector<Vector3> Circles;
};

// One road as a polyline; roads meet where they share a point.
class TMapGenRoad : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMapGenRoad, RTTI::TBaseClass)
  // "Points", "Buildable".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The bends (x, y; z unused).
  evector<Vector3> Points;
  bool Buildable = false;
};

class TMapDescription : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMapDescription, RTTI::TBaseClass)
  // "Floor", "ZoneMeshFile", "Zones", "Terrains", "MapConstantes", "ScenarioFile",
  // "AreaManagers", "GameDesign", "MapInfo", "Layers", "Roads", "CellGridWidth",
  // "CellGridHeight".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The ground the vision cache is generated over.
  refptr<TWorldFloor> Floor;
  // Where the zone mesh goes ("DATASMAP:/Surfaces/Zones.mesh" for the game).
  TFileName ZoneMeshFile;
  evector<refptr<TMapGenZone>> Zones;
  // The terrain types; they register when loaded and enter the vision cache's signature.
  evector<refptr<IA::TKordaneTerrain>> Terrains;
  // The map constants; their vision cache names the output file and its parameters.
  refptr<IA::TIAMapConstantes> MapConstantes;
  // The map's scenario file (extension "scenario").
  TFileName ScenarioFile;
  evector<refptr<TMapGenAreaManager>> AreaManagers;
  // The scenario's game-design items; may be null.
  refptr<TGameDesignItemList> GameDesign;
  // Names the map information file ("DatapackMapInfoPath"); none: no such file is written.
  refptr<IA::TMapInfoGeneratorInfo> MapInfo;
  // The movement layers' circles; layers the description leaves out are written empty.
  evector<refptr<TMapGenLayer>> Layers;
  evector<refptr<TMapGenRoad>> Roads;
  // Size of the secondary cell grid, written with zero cells.
  std::int32_t CellGridWidth = 0;
  std::int32_t CellGridHeight = 0;
};

} // namespace MapGen
} // namespace Qelvane
