#include "application/tasks/Task.h"

#include "application/tasks/TaskLayer.h"
#include "application/tasks/TaskSortedContainer.h"

#include <stdexcept>

namespace Qelvane {

TTask::~TTask() {
  if (State != StateFinished) {
    LeaveContainer();
  }
  if (LinkList != nullptr) {
    LinkList->Unlink(this);
  }
}

TTaskClockValue TTask::LayerClock() const {
  if (Layer == nullptr) {
    throw std::logic_error("TTask: scheduled while attached to no layer");
  }
  return Layer->GetCurrentClock();
}

void TTask::LeaveContainer() {
  if (Container != nullptr) {
    Container->Remove(this);
    Container = nullptr;
  }
}

void TTask::InsertInto(EState state, TTaskContainer *container) {
  LeaveContainer();
  State = state;
  container->Insert(this);
}

void TTask::AttachToLayer(TTaskLayer *layer, bool scheduleNow) {
  // A task moving to another layer must not stay in the old layer's container, and one
  // scheduled now must not stay in two.
  if (Container != nullptr && (layer != Layer || scheduleNow)) {
    LeaveContainer();
    State = StateIdle;
  }
  Layer = layer;
  LastClock = LayerClock();
  if (scheduleNow) {
    NextRunEnTour = static_cast<std::int32_t>(LastClock.Turn);
    NextRunEnSecondes = LastClock.Seconds;
    InsertInto(StateDueByTurn, &Layer->GetTurnTasks());
  }
}

void TTask::ScheduleIn(std::int32_t turns) {
  const TTaskClockValue clock = LayerClock();
  // Turns wrap like the signed keys they are compared as.
  NextRunEnTour = static_cast<std::int32_t>(clock.Turn + static_cast<std::uint32_t>(turns));
  NextRunEnSecondes = clock.Seconds;
  InsertInto(StateDueByTurn, &Layer->GetTurnTasks());
}

void TTask::ScheduleInSeconds(float seconds) {
  const TTaskClockValue clock = LayerClock();
  NextRunEnTour = static_cast<std::int32_t>(clock.Turn);
  NextRunEnSecondes = clock.Seconds + seconds;
  InsertInto(StateDueBySeconds, &Layer->GetSecondTasks());
}

void TTask::ScheduleAtCurrentTurn() {
  ScheduleIn(0);
}

void TTask::Unschedule() {
  LeaveContainer();
  State = StateIdle;
}

void TTask::MarkFinished() {
  LeaveContainer();
  State = StateFinished;
}

} // namespace Qelvane
