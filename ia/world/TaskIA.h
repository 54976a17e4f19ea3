// The two kinds of timed task of the simulation world and their callback items. A deterministic
// task is due at a tick and may change game state; a real-time task is due at a second of the
// world's real-time clock and serves presentation only. Both are scheduled in the world's tables
// relative to the table's clock; owners embed callback items, one per timer they need.
#pragma once

#include "ia/data/TaskIATable.h"

#include <cstdint>

namespace Qelvane::IA {

class TTaskIADeterministe : public TTaskIAScheduled<std::int32_t> {
public:
  // Schedules the task in the world's deterministic table at TimeDeterministe + delay.
  void Schedule(std::int32_t delay);
};

class TTaskIARealtime : public TTaskIAScheduled<float> {
public:
  // Schedules the task in the world's real-time table at TimeRealtime + delay.
  void Schedule(float delay);
};

// A deterministic task that calls Method on its object.
template <class Class, void (Class::*Method)()>
class TTaskIADeterministeCallbackItem final : public TTaskIADeterministe {
public:
  explicit TTaskIADeterministeCallbackItem(Class *object = nullptr) : Object(object) {}
  void SetObject(Class *object) { Object = object; }
  void Run() override { (Object->*Method)(); }

private:
  Class *Object;
};

// A real-time task that calls Method on its object.
template <class Class, void (Class::*Method)()>
class TTaskIARealtimeCallbackItem final : public TTaskIARealtime {
public:
  explicit TTaskIARealtimeCallbackItem(Class *object = nullptr) : Object(object) {}
  void SetObject(Class *object) { Object = object; }
  void Run() override { (Object->*Method)(); }

private:
  Class *Object;
};

} // namespace Qelvane::IA
