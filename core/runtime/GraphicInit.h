#pragma once
// The failure of the graphics device's creation or re-creation: the frame loop turns it into the
// one error that ends the process with its own exit code, since nothing can be drawn any more.
#include "core/runtime/Exception.h"

namespace Qelvane {

class EGraphicInit : public EException {
public:
  // Keeps the description of the failure as the message.
  using EException::EException;
};

} // namespace Qelvane
