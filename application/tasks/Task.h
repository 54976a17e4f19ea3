// Periodic work: a task is attached to a task layer and scheduled to run again after a number of
// turns (runs of the layer's controller: frames on the main thread, loops on the simulation
// thread) or after a number of seconds of the layer's clock. A due task is taken out of its
// container and run; its Run usually reschedules it. Tasks due at the same key run in the order
// they were scheduled, never in an order that depends on addresses.
//
// A task belongs to its layer's thread. Its containers (one by turn, one by seconds per layer)
// find due tasks through a min-heap with one entry per distinct due key, each entry naming a
// group (an intrusive list) of the tasks due then: scheduling and unscheduling are list
// operations plus at most one heap insertion per new key, and emptied groups are reused.
#pragma once

#include "application/tasks/TaskControllerClock.h"
#include "core/memory/WeakAndRefCountable.h"
#include "core/runtime/ClassWithVirtualDestructor.h"

#include <cstdint>

namespace Qelvane {

class TTask;
class TTaskLayer;

// Where a scheduled task is kept until it is due.
class TTaskContainer {
public:
  // Takes the task out; it stays scheduled nowhere.
  virtual void Remove(TTask *task) = 0;
  // Keeps the task until its due key comes.
  virtual void Insert(TTask *task) = 0;
  virtual ~TTaskContainer() = default;
};

// A list of the tasks due at one key, in insertion order.
struct TTaskGroup {
  TTask *Head = nullptr;
  TTask *Tail = nullptr;
  std::uint32_t Count = 0;

  // Appends the task (not in any group).
  void PushBack(TTask *task);
  // Unlinks a task of this group.
  void Unlink(TTask *task);
  // Unlinks and returns the first task (the group is not empty).
  TTask *PopFront();
};

class TTask : public TSafeCountable, public RTTI::TClassWithVirtualDestructor {
public:
  enum EState : std::int32_t {
    // Taken out of its container to run (and left so unless its Run reschedules it).
    StateTakenOut = 0,
    StateIdle = 1,
    // Set by subclasses; the destructor then leaves the container alone.
    StateFinished = 2,
    StateDueByTurn = 3,
    StateDueBySeconds = 4,
  };

  template <auto Key> class TTaskSortedContainer;

  // Idle, attached to no layer.
  TTask() = default;
  // Leaves its container unless finished.
  ~TTask() override;
  TTask(const TTask &) = delete;
  TTask &operator=(const TTask &) = delete;

  // The work of one due time.
  virtual void Run() = 0;

  // Attaches to the layer, noting its clock; when scheduleNow, makes the task due at the layer's
  // current turn (it runs in the layer's next pass).
  void AttachToLayer(TTaskLayer *layer, bool scheduleNow);
  // Due the given number of turns after the layer's current turn (0: in this frame's pass when
  // called outside it, at once again when called from the pass).
  void ScheduleIn(std::int32_t turns);
  // Due the given number of seconds after the layer's current time.
  void ScheduleInSeconds(float seconds);
  // Due at the layer's current turn.
  void ScheduleAtCurrentTurn();
  // Out of its container, idle.
  void Unschedule();

  EState GetState() const { return State; }
  TTaskLayer *GetLayer() const { return Layer; }
  TTaskContainer *GetContainer() const { return Container; }
  // The layer's clock when the task was attached or last taken out to run.
  TTaskClockValue GetLastClock() const { return LastClock; }

  // The due turn and due time: the keys of the containers, set only by the scheduling
  // operations above.
  std::int32_t NextRunEnTour = 0;
  double NextRunEnSecondes = 0;

protected:
  // Marks the task finished after taking it out of its container.
  void MarkFinished();

private:
  friend struct TTaskGroup;
  friend class TTaskLayer;

  // The layer's clock, or a logic_error when the task is attached to no layer.
  TTaskClockValue LayerClock() const;
  // Out of the current container (if any) and into the layer's container of the state.
  void InsertInto(EState state, TTaskContainer *container);
  void LeaveContainer();

  // Membership in a group.
  TTaskGroup *LinkList = nullptr;
  TTask *LinkNext = nullptr;
  TTask *LinkPrevious = nullptr;
  TTaskClockValue LastClock;
  EState State = StateIdle;
  TTaskContainer *Container = nullptr;
  TTaskLayer *Layer = nullptr;
};

inline void TTaskGroup::PushBack(TTask *task) {
  task->LinkList = this;
  task->LinkNext = nullptr;
  task->LinkPrevious = Tail;
  if (Tail != nullptr) {
    Tail->LinkNext = task;
  } else {
    Head = task;
  }
  Tail = task;
  ++Count;
}

inline void TTaskGroup::Unlink(TTask *task) {
  (task->LinkPrevious != nullptr ? task->LinkPrevious->LinkNext : Head) = task->LinkNext;
  (task->LinkNext != nullptr ? task->LinkNext->LinkPrevious : Tail) = task->LinkPrevious;
  task->LinkList = nullptr;
  task->LinkNext = nullptr;
  task->LinkPrevious = nullptr;
  --Count;
}

inline TTask *TTaskGroup::PopFront() {
  TTask *task = Head;
  Unlink(task);
  return task;
}

} // namespace Qelvane
