// Three tuning values of the computer player (flight and return thresholds, safety distance),
// set in data. The object that the data loader creates is the one instance: readers reach it
// through the singleton's GetInstance, which is null before it is loaded and after it is gone.
#pragma once

#include "core/memory/Singleton.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TAITunableConstante : public RTTI::TBaseClass,
                            public Meta::TSingleton<TAITunableConstante, 0> {
  QEL_DECLARE_CLASS(TAITunableConstante, RTTI::TBaseClass)
  // "ValeurFuite", "ValeurRetour", "DistanceSecurite".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Becomes the instance (a later one replaces it).
  TAITunableConstante() : Meta::TSingleton<TAITunableConstante, 0>(this) {}

  float ValeurFuite = 0.0f;
  float ValeurRetour = 0.0f;
  float DistanceSecurite = 0.0f;
};

} // namespace Qelvane::IA
