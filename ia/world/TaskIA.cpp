#include "ia/world/TaskIA.h"

#include "ia/world/World.h"

namespace Qelvane::IA {

void TTaskIADeterministe::Schedule(std::int32_t delay) {
  TWorld::GetInstance()->GetDeterministicTable().Schedule(*this, delay);
}

void TTaskIARealtime::Schedule(float delay) {
  TWorld::GetInstance()->GetRealtimeTable().Schedule(*this, delay);
}

} // namespace Qelvane::IA
