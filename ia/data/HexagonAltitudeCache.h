// The ground altitude at the centre of every hexagon of the hexagon map, computed once when the
// object is loaded by one batch of height queries to the world floor, so that the computer
// opponent reads altitudes by hexagon index instead of querying the ground.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "core3d/world/WorldFloor.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class THexagonAltitudeCache : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(THexagonAltitudeCache, RTTI::TBaseClass)
  // "WorldFloor".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  THexagonAltitudeCache();
  ~THexagonAltitudeCache() override;

  // Makes sure the hexagon map configuration and the floor are loaded, then asks the floor the
  // height under each hexagon's centre (x = column x 0.75 w, y = row x h, plus h/2 for odd
  // columns), in hexagon order. Without a configuration or a floor the altitudes stay empty.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  // The ground that answers the height queries.
  refptr<TWorldFloor> WorldFloor;
  // One altitude per hexagon, by hexagon index.
  evector<float> Altitudes;
};

} // namespace Qelvane::IA
