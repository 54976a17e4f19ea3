// The entry points through which the engine loads NDF binaries: a file through the replaceable
// NDF open function, or a stream already open. Failures are shown to the user and give an empty
// result, so callers only look at the objects they get.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TAbstractMemoryStream;
class TFileName;

namespace RTTI {
class TBaseClass;
} // namespace RTTI

// Opens a data file (name, open mode, offset, length) as a memory-backed stream, or null.
using TNdfOpenFunction = refptr<TAbstractMemoryStream> (*)(const TFileName &name, int mode,
                                                           std::uint32_t offset,
                                                           std::uint32_t length);
// The mode in which NDF binaries are opened: read.
inline constexpr int NdfOpenMode = 1;

// The default open function: the virtual file system's stream of the file (null when nothing is
// mounted or the file is missing).
refptr<TAbstractMemoryStream> OpenNdfFileFromFileSystem(const TFileName &name, int mode,
                                                        std::uint32_t offset,
                                                        std::uint32_t length);
// The function LoadNdfBinFile opens files with.
TNdfOpenFunction GetNdfOpenFunction();
// Replaces it (null restores the default); returns the previous one. Start-up only.
TNdfOpenFunction SetNdfOpenFunction(TNdfOpenFunction function);

// Loads the file's top-level objects (the first chunksToLoad chunks; 0: all) into objects. True
// when they loaded; false after a failed load (shown, objects empty) or when the file cannot be
// opened (reported to the file system's critical-error handler).
bool LoadNdfBinFile(evector<refptr<RTTI::TBaseClass>> &objects, const TFileName &fileName,
                    std::uint32_t chunksToLoad = 0);
// Replaces objects by the stream's top-level objects. A failure shows "Error loading ndfbin file"
// with the file name as given and leaves objects empty; the result says whether it loaded.
bool LoadNdfBinStream(evector<refptr<RTTI::TBaseClass>> &objects, TAbstractMemoryStream &stream,
                      const TFileName &fileName, std::uint32_t chunksToLoad = 0);
// A new reference to objects[index]; past the end an "Info" box and null.
refptr<RTTI::TBaseClass> NDFBinGetObjectByIndex(const evector<refptr<RTTI::TBaseClass>> &objects,
                                                std::uint32_t index);

} // namespace Qelvane
