// Script tasks: objects the game scripts create to be stepped once per deterministic tick (the
// script subclass defines on_timer_task), and real-time script tasks, which the script world
// keeps and steps itself. A script task enters the world's script task list when constructed and
// leaves it when killed; the list is walked through a killable iteration, so a task killed during
// the walk is not stepped afterwards and one added during it is stepped in the same walk.
#pragma once

#include "core/memory/Killable.h"

namespace Qelvane::IA {

class TWorld;

class TTaskIA_Python : public TKillable {
public:
  // Appends the task to the world's script task list (the world must exist).
  explicit TTaskIA_Python(TKillableCleaner *cleaner = nullptr);
  // Leaves the world's script task list when it is still there (a task deleted unkilled).
  ~TTaskIA_Python() override;

  // Hooks around the step; empty here.
  virtual void PreStep() {}
  // The per-tick step with the tick's seconds; the script subclass defines it.
  virtual void on_timer_task(float seconds) { (void)seconds; }
  virtual void PostStep() {}

  // The world that steps the task.
  TWorld *world() const;
  // The simulation time in seconds (TimeDeterministe times the tick).
  float Current_Time() const;
};

class TTaskRealTimeIA_Python : public TKillable {
public:
  // Hands the task to the world's add_task_real_time (the world must exist).
  explicit TTaskRealTimeIA_Python(TKillableCleaner *cleaner = nullptr);

  virtual void on_timer_task_real_time(float seconds) { (void)seconds; }
  virtual void new_tick_started(float seconds) { (void)seconds; }
  // The world's TimeRealtime.
  float current_time() const;
};

// An object stepped every tick through the world's killable list with timers.
class TKillableWithOnTimer : public TKillable {
public:
  using TKillable::TKillable;
  // The per-tick step with the tick's seconds.
  virtual void OnTimer(float seconds) = 0;
};

} // namespace Qelvane::IA
