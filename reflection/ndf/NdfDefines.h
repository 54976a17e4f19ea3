// The names defined for the NDF data of this run (such as "WITH_KORDANE"), stored by the start-up
// sequence for the code that generates or selects data by them.
#pragma once

#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

namespace Qelvane {

// Replaces the list of define names by a copy of the given one (start-up, one thread).
void SetNdfDefines(const evector<TQelString<char>> &defines);
// A copy of the current list.
evector<TQelString<char>> GetNdfDefines();

} // namespace Qelvane
