#include "application/clusters/SaveChunkCarac.h"

#include "reflection/rtti/ClassImplementation.h"

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TSaveChunkCarac, 0, nullptr)

} // namespace Qelvane
