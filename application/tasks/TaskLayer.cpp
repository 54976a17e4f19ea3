#include "application/tasks/TaskLayer.h"

#include "application/tasks/LayerRunStack.h"
#include "application/tasks/PauseLock.h"
#include "application/tasks/TaskController.h"
#include "application/tasks/UltraFastTaskController.h"

#include <string>

namespace Qelvane {

TTaskLayer::TTaskLayer(const TQelString<char> &name, bool pausable, TTaskLayer *parent)
    : Name(name), Controller(parent->Controller), Pausable(pausable) {
  parent->Children.push_back(this);
}

TTaskLayer::TTaskLayer(const TQelString<char> &name, bool pausable, TTaskController *controller)
    : Name(name), Controller(controller), Pausable(pausable) {}

TTaskLayer::~TTaskLayer() {
  for (TTaskLayer *child : Children) {
    delete child;
  }
  Children.Clear();
  TurnTasks.Clear();
  SecondTasks.Clear();
}

TQelString<char> TTaskLayer::Dump() const {
  std::string text = "TTaskLayer : ";
  text += Name.c_str();
  text += " son count : ";
  text += std::to_string(Children.size());
  return TQelString<char>(text);
}

TTaskClockValue TTaskLayer::GetCurrentClock() const {
  return Pausable ? Controller->GetPausableClock().GetValue()
                  : Controller->GetNonPausableClock().GetValue();
}

template <class Container, class TKey>
void TTaskLayer::RunDueTasks(Container &container, TKey limit) {
  while (TTask *task = container.TakeDue(limit)) {
    task->LastClock = GetCurrentClock();
    task->State = TTask::StateTakenOut;
    task->Run();
  }
}

void TTaskLayer::Run() {
  // By index: a task of a sub-layer may add sub-layers to this one.
  for (std::uint32_t i = 0; i < Children.size(); ++i) {
    Children[i]->RunLayer();
  }
  if (!Pausable || !TPauseLock::IsPaused()) {
    const TTaskClockValue clock = GetCurrentClock();
    RunDueTasks(TurnTasks, static_cast<std::int32_t>(clock.Turn));
    RunDueTasks(SecondTasks, clock.Seconds);
  }
  if (TUltraFastTaskController *ultraFast = Controller->GetUltraFast()) {
    ultraFast->Poll();
  }
}

void TTaskLayer::RunLayer() {
  const TLayerRunScope scope(this);
  Run();
}

} // namespace Qelvane
