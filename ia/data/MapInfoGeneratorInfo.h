// The description of a map's information file: where it lies in the data pack, the source files
// it is generated from, the map's dimensions and its driving side. The hexagon map configuration
// reads the dimensions (x and y) to lay out its grid; the world's map loading reads the path.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TMapInfoGeneratorInfo : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TMapInfoGeneratorInfo, RTTI::TBaseClass)
  // "ConduiteADroite", "DatapackMapInfoPath", "InputPathList", "Dimensions".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TMapInfoGeneratorInfo() = default;

  // Vehicles drive on the right.
  bool ConduiteADroite = false;
  // The map information file (".win") inside the data pack.
  TFileName DatapackMapInfoPath;
  // The source files the map information is generated from.
  evector<TFileName> InputPathList;
  // The map's extent in x and y (z is kept for the data's three-float form).
  QelVector<float, 3> Dimensions{0.0f, 0.0f, 0.0f};
};

} // namespace Qelvane::IA
