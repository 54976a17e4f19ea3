#include "ia/world/TaskIA_Python.h"

#include "ia/world/World.h"

namespace Qelvane::IA {

TTaskIA_Python::TTaskIA_Python(TKillableCleaner *cleaner) : TKillable(cleaner) {
  TWorld::GetInstance()->GetScriptTasks().Add(this);
}

TTaskIA_Python::~TTaskIA_Python() {
  if (TWorld *world = TWorld::GetInstance()) {
    TKillableList<TTaskIA_Python> &tasks = world->GetScriptTasks();
    tasks.OnKillableDestroyed(this);
    RemoveContainer(&tasks);
  }
}

TWorld *TTaskIA_Python::world() const { return TWorld::GetInstance(); }

float TTaskIA_Python::Current_Time() const { return TWorld::GetInstance()->Current_Time(); }

TTaskRealTimeIA_Python::TTaskRealTimeIA_Python(TKillableCleaner *cleaner) : TKillable(cleaner) {
  TWorld::GetInstance()->add_task_real_time(this);
}

float TTaskRealTimeIA_Python::current_time() const {
  return TWorld::GetInstance()->GetTimeRealtime();
}

} // namespace Qelvane::IA
