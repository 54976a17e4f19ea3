// A pack-filled resource descriptor that names one file ("FileName"), such as a texture or a mesh.
#pragma once

#include "core/runtime/FileName.h"
#include "reflection/resources/ResourceDescriptorWithUsefulnessMask.h"

namespace Qelvane {

class TResourceDescriptorOneFile : public TResourceDescriptorWithUsefulnessMask {
  QEL_DECLARE_CLASS(TResourceDescriptorOneFile, TResourceDescriptorWithUsefulnessMask)
  // "FileName".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  explicit TResourceDescriptorOneFile(std::int32_t resourceKind = 0)
      : TResourceDescriptorWithUsefulnessMask(resourceKind) {}

  // An empty "FileName" shows "Undefined property: %1" and loads nothing; otherwise a loading
  // tick and Fill(0).
  EMessageBoxResult LoadDirect() override;
  // True when the virtual file system finds the file.
  virtual bool FileExists(const TFileName &name);

  TFileName FileName;
};

} // namespace Qelvane
