// A source of file names for an NDF build transaction: a directory (NDFTransactionDirectory.h)
// or an explicit list (NDFTransactionFileList.h), described in data.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane {

class TNDFAbstractTransactionFileList : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TNDFAbstractTransactionFileList, RTTI::TBaseClass)
  // Appends the source's file names to the list.
  virtual void AppendFiles(evector<TFileName> &files) = 0;
};

} // namespace Qelvane
