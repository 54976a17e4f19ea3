// The unit kinds the simulation needs by role rather than by name: placement ghosts, fake
// targets and units, the order feedback object, the group and victory point kinds. The table is
// an NDF object and the one instance: the object the data loader creates becomes the instance the
// simulation reads (null before the data is loaded and after the object is gone).
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TUniteDescriptor;

class TUniteDescriptorConstantes : public RTTI::TBaseClass,
                                   public Meta::TSingleton<TUniteDescriptorConstantes, 0> {
  QEL_DECLARE_CLASS(TUniteDescriptorConstantes, RTTI::TBaseClass)
  // Every member below, under its own name.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Becomes the instance (a later one replaces it).
  TUniteDescriptorConstantes();
  ~TUniteDescriptorConstantes() override;

  // Each a unit kind, none by default.
  refptr<TUniteDescriptor> UnitGhostDescriptor;
  // Chosen over the unit ghost for ghosts that stand for buildings.
  refptr<TUniteDescriptor> BatimentGhostDescriptor;
  refptr<TUniteDescriptor> FakeTargetDescriptor;
  // The fake target that is entered in the geographic database.
  refptr<TUniteDescriptor> FakeTargetInGeoDBDescriptor;
  refptr<TUniteDescriptor> FakeUnitDescriptor;
  refptr<TUniteDescriptor> FakeBatimentDescriptor;
  refptr<TUniteDescriptor> UnitSoldatAllemandLegerDescriptor;
  // The object that shows order feedback.
  refptr<TUniteDescriptor> UnitFeedbackOrderDescriptor;
  refptr<TUniteDescriptor> KordaneModularUnitGroupDescriptor;
  refptr<TUniteDescriptor> KordaneVictoryPointDescriptor;
};

} // namespace Qelvane::IA
