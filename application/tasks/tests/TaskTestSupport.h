// What the task, layer and controller tests share: a performance counter the tests move by
// hand, tasks that record their runs, and a fixture with a fresh database, counter registry and
// pause manager.
#pragma once

#include "application/tasks/Task.h"
#include "application/tasks/TaskController.h"
#include "application/tasks/TaskLayer.h"
#include "application/tasks/tests/TasksTestFixture.h"
#include "core/platform/Clock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Qelvane::TasksTest {

// The counter the tests' controllers read.
inline std::uint64_t TaskTestCounterNow = 0;
inline std::uint64_t TaskTestCounter() {
  return TaskTestCounterNow;
}
// Moves the test counter on by the seconds.
inline void TaskTestElapse(double seconds) {
  TaskTestCounterNow +=
      static_cast<std::uint64_t>(seconds * double(Platform::kPerformanceFrequency) + 0.5);
}

// A task that appends its name to a shared log each time it runs, then does what the test asks.
class TRecordingTask : public TTask {
public:
  TRecordingTask(std::string name, std::vector<std::string> &log)
      : Name(std::move(name)), Log(log) {}

  void Run() override {
    Log.push_back(Name);
    ++Runs;
    if (OnRun) {
      OnRun(*this);
    }
  }

  // Marks the task finished (the subclasses' right).
  void Finish() { MarkFinished(); }

  std::string Name;
  std::vector<std::string> &Log;
  std::function<void(TRecordingTask &)> OnRun;
  int Runs = 0;
};

// A fixture whose controllers read the test counter.
class TaskControllerFixture : public TasksFixture {
protected:
  // Runs the controller once, the frame lasting the seconds.
  static void RunFrame(TTaskController &controller, double seconds) {
    TaskTestElapse(seconds);
    controller.Run();
  }

  std::vector<std::string> Log;
};

} // namespace Qelvane::TasksTest
