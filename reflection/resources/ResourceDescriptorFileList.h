// A pack-filled resource descriptor made of several files ("FileNameList"), such as the frames of
// an animated texture.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"
#include "reflection/resources/ResourceDescriptorWithUsefulnessMask.h"

namespace Qelvane {

class TResourceDescriptorFileList : public TResourceDescriptorWithUsefulnessMask {
  QEL_DECLARE_CLASS(TResourceDescriptorFileList, TResourceDescriptorWithUsefulnessMask)
  // "FileNameList".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  explicit TResourceDescriptorFileList(std::int32_t resourceKind = 0)
      : TResourceDescriptorWithUsefulnessMask(resourceKind) {}

  // Shows "Filename must not be empty" per empty entry and then loads nothing; otherwise Fill(0).
  EMessageBoxResult LoadDirect() override;

  evector<TFileName> FileNameList;
};

} // namespace Qelvane
