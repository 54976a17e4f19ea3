// A node of a task controller's tree: its own tasks by turn and by seconds, and sub-layers run
// before them. A pausable layer reads the controller's pausable clock and leaves its own tasks
// waiting while the game is paused (its sub-layers still run); the others read the non-pausable
// clock. A layer owns its sub-layers; it is destroyed with its parent or controller.
#pragma once

#include "application/tasks/TaskSortedContainer.h"
#include "core/runtime/ClassWithVirtualDestructor.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane {

class TTaskController;

class TTaskLayer : public RTTI::TClassWithVirtualDestructor {
public:
  // A sub-layer: takes the parent's controller and is appended to the parent's sub-layers.
  TTaskLayer(const TQelString<char> &name, bool pausable, TTaskLayer *parent);
  // A root layer of the controller.
  TTaskLayer(const TQelString<char> &name, bool pausable, TTaskController *controller);
  // Deletes the sub-layers in order, then leaves every task still scheduled here idle and in no
  // container, so none keeps a pointer to a freed container.
  ~TTaskLayer() override;
  TTaskLayer(const TTaskLayer &) = delete;
  TTaskLayer &operator=(const TTaskLayer &) = delete;

  // "TTaskLayer : <name> son count : <sub-layer count>".
  virtual TQelString<char> Dump() const;
  // Runs the sub-layers in order, then (unless pausable and paused) the tasks due by turn and
  // by seconds, then polls the controller's ultra-fast controller.
  virtual void Run();
  // Run, with the layer on the layer run stack for its duration when on the main thread.
  void RunLayer();

  // The clock the layer uses: the pausable one for pausable layers.
  TTaskClockValue GetCurrentClock() const;

  const TQelString<char> &GetName() const { return Name; }
  TTaskController *GetController() const { return Controller; }
  bool IsPausable() const { return Pausable; }
  std::uint32_t GetChildCount() const { return Children.size(); }
  TTaskLayer *GetChild(std::uint32_t index) const { return Children[index]; }
  TTaskTurnContainer &GetTurnTasks() { return TurnTasks; }
  TTaskSecondsContainer &GetSecondTasks() { return SecondTasks; }

private:
  // Takes each due task out and runs it; the container is looked at again after every task.
  template <class Container, class TKey> void RunDueTasks(Container &container, TKey limit);

  TQelString<char> Name;
  TTaskController *Controller;
  evector<TTaskLayer *> Children;
  bool Pausable;
  TTaskTurnContainer TurnTasks;
  TTaskSecondsContainer SecondTasks;
};

} // namespace Qelvane
