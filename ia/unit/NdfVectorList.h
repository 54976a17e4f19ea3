// A polyline of data: points in the frame of the object that owns it (a building's by-pass road,
// a parking lane, a runway). Buildings place these polylines in the world when they stand on the
// map (TBatimentPaths).
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TNdfVectorList : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TNdfVectorList, RTTI::TBaseClass)
  // "VectorList".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  evector<Vector3> VectorList;
};

} // namespace Qelvane::IA
