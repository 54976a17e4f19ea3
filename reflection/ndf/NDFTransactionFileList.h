// An explicit list of source files of an NDF build transaction ("Files").
#pragma once

#include "reflection/ndf/NDFAbstractTransactionFileList.h"

namespace Qelvane {

class TNDFTransactionFileList : public TNDFAbstractTransactionFileList {
  QEL_DECLARE_CLASS(TNDFTransactionFileList, TNDFAbstractTransactionFileList)
  // "Files".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  // Appends "Files" in order.
  void AppendFiles(evector<TFileName> &files) override;

  evector<TFileName> Files;
};

} // namespace Qelvane
