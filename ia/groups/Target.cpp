#include "ia/groups/Target.h"

#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

bool TTarget::LoadState(TSaveReader &reader) {
  return !reader.HasFailed();
}

} // namespace Qelvane::IA
