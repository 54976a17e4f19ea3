// The interface through which a picture leaves the engine as a file: the image hands over its size
// and then its rows, top row first, and the encoder writes them in its format (TGA, PNG). An
// encoder writes one image: one Begin, then exactly height rows.
#pragma once

#include "core3d/images/Image.h"

namespace Qelvane {

class TAbstractImageEncoder {
public:
  virtual ~TAbstractImageEncoder() = default;
  // Starts an image of the size whose rows have channels of `bitsPerChannel` bits (8: 4-byte
  // pixels, 16: 8-byte pixels).
  virtual void Begin(TImageSize size, int bitsPerChannel) = 0;
  // Writes the next row: width pixels.
  virtual void WriteRow(const void *row) = 0;
};

} // namespace Qelvane
