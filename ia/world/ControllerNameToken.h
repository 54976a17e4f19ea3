// The names of the world controllers. They live in a name table of their own, so that the token
// indices stay small and dense: the index of a controller's name is its slot in the world's
// controller table, which has room for 64.
#pragma once

#include "core/runtime/FastToken.h"

namespace Qelvane::IA {

using TControllerNameToken = TFastToken12;

} // namespace Qelvane::IA
