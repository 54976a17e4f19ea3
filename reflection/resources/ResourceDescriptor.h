// The root of every resource descriptor: a reflected data object that names the file or files of
// one resource (texture, mesh, animation, sound stream) and knows how to load (fill) and release
// (unfill) it. Concrete descriptors belong to the graphics and sound subsystems; the data packs
// that serve them decide when they are filled (AllResourceDescriptorGlobalContainer.h).
#pragma once

#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane {

class TResourceDomain;

class TResourceDescriptor : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TResourceDescriptor, RTTI::TBaseClass)
  // "Domain".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Loads the resource's data; the parameter is the fill request's, 0 for a direct load.
  virtual void Fill(std::int32_t parameter) = 0;
  // Releases what Fill loaded.
  virtual void Unfill(std::int32_t parameter) = 0;

  // The domain named in data (not counted: the NDF database owns it).
  TResourceDomain *Domain = nullptr;
};

} // namespace Qelvane
