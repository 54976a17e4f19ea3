// The data description of a world controller: its name (the slot of the controller in the
// world's controller table), its update interval and which unit lists it keeps. Game world
// descriptors list these; the game world bank asks each for its controller.
#pragma once

#include "ia/world/ControllerNameToken.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane::IA {

class TWorldController;

class TWorldControllerDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TWorldControllerDescriptor, RTTI::TBaseClass)
  // "Name", "SecondsBetweenUpdate", "NeedIndexedModules", "NeedUnitIds".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Ticks per second: the reciprocal of the 0.2 s tick, in single precision.
  static float TicksPerSecond();

  // Derives the interval in whole ticks from the seconds (rounded down).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // A new controller bound to this descriptor; the base kind makes none.
  virtual TWorldController *CreateController(void *creationArgument) const;
  // True for the value-module controllers, which also join their world's sublist.
  virtual bool JoinsWorldSublist() const { return false; }

  TControllerNameToken Name;
  float SecondsBetweenUpdate = 0.0f;
  bool NeedIndexedModules = false;
  bool NeedUnitIds = false;
  // Set after loading from SecondsBetweenUpdate.
  std::int32_t TicksBetweenUpdate = 0;
};

} // namespace Qelvane::IA
