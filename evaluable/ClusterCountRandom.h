// Where the cluster nodes take a group count when the data gives 0: the calling thread's 15-bit
// presentation generator (0 to 32767), which effects may use since the simulation never reads
// these nodes. Tests install a source of their own.
#pragma once

#include <cstdint>

namespace Qelvane::Evaluable {

// A source of values in 0..32767.
using TClusterCountRandomSource = int (*)();

// Installs the source (null: the thread's 15-bit generator again) and answers the one replaced.
TClusterCountRandomSource SetClusterCountRandomSource(TClusterCountRandomSource source);
// The next value of the source that is not 0, so that it can divide: a 0 is drawn again.
std::uint32_t DrawClusterCountReplacement();

} // namespace Qelvane::Evaluable
