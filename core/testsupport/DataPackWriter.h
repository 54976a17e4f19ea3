// The data-pack writer under the name the tests and fuzz targets have always used; the writer
// itself lives with the pack reader in core/files, and the build's `datapack` command packs
// generated data with it.
#pragma once

#include "core/files/DataPackWriter.h"

namespace Qelvane::TestSupport {

using DataPackWriter = Qelvane::TDataPackWriter;

} // namespace Qelvane::TestSupport
