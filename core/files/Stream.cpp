#include "core/files/Stream.h"

#include "core/runtime/QelString.h"

namespace Qelvane {

void TStream::GetDescription(TQelString<char> &description) const {
  description = "no info";
}

} // namespace Qelvane
