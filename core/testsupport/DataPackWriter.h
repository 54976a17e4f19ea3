// The data-pack writer under the name the tests and fuzz targets have always used; the writer
// itself lives with the build tools, which pack generated data with it.
#pragma once

#include "tools/datapack/DataPackWriter.h"

namespace Qelvane::TestSupport {

using DataPackWriter = Qelvane::TDataPackWriter;

} // namespace Qelvane::TestSupport
