// The text form of a 16-byte identifier that NDF text and reports share:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", the bytes in memory order, upper-case hexadecimal.
#pragma once

#include <ostream>

namespace Qelvane {

class TGUID;

// Writes "{", the 16 bytes in memory order as two upper-case hex digits each, with "-" after the
// bytes 3, 5, 7 and 9, then "}".
void FormatGuid(std::ostream &stream, const void *sixteenBytes);
// The same for an identifier's bytes.
void FormatGuid(std::ostream &stream, const TGUID &guid);

} // namespace Qelvane
