#include "core/commandbuffers/ASAPCallQueue.h"

namespace Qelvane {

TASAPCallQueue::TASAPCallQueue() : Meta::TSingleton<TASAPCallQueue, 0>(this) {}

TASAPCallQueue::~TASAPCallQueue() {
  QueueForIA.DeleteAll();
  QueueFor3D.DeleteAll();
}

} // namespace Qelvane
