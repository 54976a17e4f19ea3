// A resource descriptor whose files are named by key ("FileNameMap"), such as the streams of a
// sound bank. It is not filled by packs: once loaded it checks every entry and fills itself
// when all are sound.
#pragma once

#include "reflection/resources/ResourceDescriptor.h"
#include "reflection/resources/VectorStringMap.h"

namespace Qelvane {

class TResourceDescriptorFileMap : public TResourceDescriptor {
  QEL_DECLARE_CLASS(TResourceDescriptorFileMap, TResourceDescriptor)
  // "FileNameMap".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Normalises the map, checks every entry (empty key, empty file name, file not found), each
  // fault shown; Fill(0) when none failed.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;

  TVectorStringMap FileNameMap;
};

} // namespace Qelvane
