#include "reflection/ndf/FormatGuid.h"

#include "core/runtime/GUID.h"

namespace Qelvane {

void FormatGuid(std::ostream &stream, const void *sixteenBytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  const unsigned char *bytes = static_cast<const unsigned char *>(sixteenBytes);
  char text[38];
  char *out = text;
  *out++ = '{';
  for (int i = 0; i < 16; ++i) {
    *out++ = Digits[bytes[i] >> 4];
    *out++ = Digits[bytes[i] & 0xF];
    if (i == 3 || i == 5 || i == 7 || i == 9) {
      *out++ = '-';
    }
  }
  *out++ = '}';
  stream.write(text, out - text);
}

void FormatGuid(std::ostream &stream, const TGUID &guid) {
  FormatGuid(stream, static_cast<const void *>(&guid));
}

} // namespace Qelvane
