// The files of one directory as sources of an NDF build transaction: "Directory", "Recursive" and
// the "Extensions" of the files to take (none: the NDF text and binary extensions).
#pragma once

#include "core/runtime/QelString.h"
#include "reflection/ndf/NDFAbstractTransactionFileList.h"

namespace Qelvane {

class TNDFTransactionDirectory : public TNDFAbstractTransactionFileList {
  QEL_DECLARE_CLASS(TNDFTransactionDirectory, TNDFAbstractTransactionFileList)
  // "Directory", "Recursive", "Extensions".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TNDFTransactionDirectory() = default;
  // A directory list made in code, without extensions.
  TNDFTransactionDirectory(const TFileName &directory, bool recursive)
      : Directory(directory), Recursive(recursive) {}

  // Per extension in order the listed files of the directory; without extensions the "ndf"
  // files, then the "ndfBin" files.
  void AppendFiles(evector<TFileName> &files) override;

  // A directory name.
  TFileName Directory;
  bool Recursive = false;
  evector<TQelString<char>> Extensions;
};

} // namespace Qelvane
