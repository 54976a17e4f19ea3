// Copying a folder of the disk with its files (and, when asked, its sub-folders): used to seed
// user folders from the program's defaults. It never overwrites: a file already at the
// destination makes the copy fail.
#pragma once

#include "core/runtime/QelString.h"

namespace Qelvane {

// Copies the source folder's files into the destination folder (created with its missing
// parents), and its sub-folders too when recursive; a symbolic link back to a folder being copied
// is not followed. Paths take '\' or '/'. False when the source is missing, a folder cannot be
// made, or a file cannot be copied (an existing destination file included).
bool CopyDirectory(const TQelString<char> &destination, const TQelString<char> &source,
                   bool recursive);

} // namespace Qelvane
