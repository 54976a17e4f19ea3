// Tells whether a TGA or PNG picture file holds 8-bit or 16-bit channels, and loads it into a
// picture holder of the matching kind. A file that cannot be read asks the user whether to retry,
// take 8-bit channels, or give up (the error then passes on).
#pragma once

#include <cstdint>

namespace Qelvane {

class TFileName;
class TPictureHolder;

// kPixelDepth64 for 16-bit channels, else kPixelDepth32. On an error the "Retry ?" box asks:
// retry reads again, continue answers kPixelDepth32, cancel rethrows the EException.
int GetPixelDepth(const TFileName &name);

// The picture of the file in a holder of the probed depth, with one reference taken. Throws
// EException when the file cannot be read (after the probe's box), std::bad_alloc when memory
// runs out.
TPictureHolder *LoadPicture(const TFileName &name);

} // namespace Qelvane
