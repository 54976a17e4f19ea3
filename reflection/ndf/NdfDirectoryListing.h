// The replaceable function through which NDF transactions list the files of a source directory.
// By default it asks the virtual file system; the program entry replaces it at start-up (with the
// NDF open function of LoadNdfBin.h) when data is read from elsewhere.
#pragma once

#include "core/runtime/FileName.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

namespace Qelvane {

// The files of the directory with the extension (text without its dot), under subdirectories too
// when recursive.
using TNdfDirectoryListFunction = evector<TFileName> (*)(const TFileName &directory,
                                                         const TQelString<char> &extension,
                                                         bool recursive);

// The default: the virtual file system's listing (empty when it does not exist).
evector<TFileName> ListNdfDirectoryFromFileSystem(const TFileName &directory,
                                                  const TQelString<char> &extension,
                                                  bool recursive);
// The function in use.
TNdfDirectoryListFunction GetNdfDirectoryListFunction();
// Replaces it (null restores the default); returns the previous one. Start-up only.
TNdfDirectoryListFunction SetNdfDirectoryListFunction(TNdfDirectoryListFunction function);

} // namespace Qelvane
