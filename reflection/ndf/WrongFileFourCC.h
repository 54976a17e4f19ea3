// The failure of a reader that found another magic or container type than the one it reads: the
// message names what was found and what was expected.
#pragma once

#include "core/runtime/Exception.h"

namespace Qelvane {

class EWrongFileFourCC : public EException {
public:
  using EException::EException;
};

} // namespace Qelvane
