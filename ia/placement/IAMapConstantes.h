// The per-map data that is computed offline and read by the simulation and the computer
// opponent: the water level, the map vision cache and the hexagon altitude cache. The object the
// data loader creates is the one instance (GetInstance is null before it is loaded and after it is
// gone); it is written only while the map loads, so the opponent's planning threads read it
// without a lock.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "ia/data/HexagonAltitudeCache.h"
#include "ia/data/MapInfoVisionCache.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TIAMapConstantes : public RTTI::TBaseClass, public Meta::TSingleton<TIAMapConstantes, 0> {
  QEL_DECLARE_CLASS(TIAMapConstantes, RTTI::TBaseClass)
  // "WaterHeight", "MapInfoVisionCache", "HexagonAltitudeCache".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Becomes the instance.
  TIAMapConstantes() : Meta::TSingleton<TIAMapConstantes, 0>(this) {}
  // Releases the altitude cache, then the vision cache; the instance becomes null.
  ~TIAMapConstantes() override;

  // Loads the hexagon map configuration first, then the vision cache from its file.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // Altitude of the water surface of the map.
  float WaterHeight = 0.0f;
  refptr<TMapInfoVisionCache> MapInfoVisionCache;
  refptr<THexagonAltitudeCache> HexagonAltitudeCache;
};

} // namespace Qelvane::IA
