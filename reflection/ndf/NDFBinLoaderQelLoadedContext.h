// The context handed to every post-load handler of one NDF binary load: the file being loaded,
// and a table keyed by file name that handlers of the same load may share (the loader itself puts
// nothing in it). Ending the context ends the post-load pass, deferred work included.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/QelLoadedContext.h"

namespace Qelvane {

class TNDFBinLoaderQelLoadedContext final : public RTTI::TQelLoadedContext {
public:
  // The context of the load of that file.
  explicit TNDFBinLoaderQelLoadedContext(const TFileName &fileName) : FileName(fileName) {}
  // Empties the table before the post-load pass ends.
  ~TNDFBinLoaderQelLoadedContext() override { ObjectsByFile.Clear(); }

  const TFileName &GetFileName() const { return FileName; }
  // Objects that handlers share, by the text of a file name.
  TStringFastHashMap<refptr<RTTI::TBaseClass>> &GetObjectsByFile() { return ObjectsByFile; }

private:
  TFileName FileName;
  TStringFastHashMap<refptr<RTTI::TBaseClass>> ObjectsByFile;
};

} // namespace Qelvane
