// The main thread's task controller, run once per frame by the frame loop. Besides the work of
// every controller it bumps the "Frame" variability at the start of each frame, keeps the
// extremes of the frame times over windows of 101 frames, and at the end of each frame publishes
// the clocks and frame counts to TGlobalTimeManager and closes the frame of the counters.
// Its layers: under the root "AI", "Centroids", "TimeServer", "Actions", "ParticleMediums",
// "NoPausable" in that order, and "AfterRender", a root of its own that the frame loop runs after
// drawing. Exported as "System/TaskController"; the one instance is held by the singleton slot.
#pragma once

#include "application/tasks/TaskController.h"
#include "core/memory/SingletonRefCountable.h"

#include <cstdint>

namespace Qelvane {

class TMainTaskController final : public TTaskController,
                                  public Meta::TSingletonRefCountable<TMainTaskController> {
  QEL_DECLARE_CLASS(TMainTaskController, TTaskController)

  // Frames in one statistics window, after which the extremes are published.
  static constexpr std::uint32_t StatisticsWindowFrames = 100;
  // The smallest frame time of a window starts above any real frame.
  static constexpr double MinFrameStart = 100000.0;

  // Smoothed clocks, the ultra-fast controller, the layers; exported and published as the
  // instance.
  explicit TMainTaskController(TCounterSource counterSource);
  // Deletes "AfterRender" and the ultra-fast controller (the base deletes the root tree).
  ~TMainTaskController() override;

  // Bumps "Frame", measures the frame, then updates the frame statistics.
  void MeasureFrame() override;
  // Advances the clocks, publishes them and the frame counts, closes the counters' frame.
  void AdvanceClocks() override;

  TTaskLayer *AfterRender = nullptr;
  TTaskLayer *TimeServer = nullptr;
  TTaskLayer *ParticleMediums = nullptr;
  TTaskLayer *Actions = nullptr;
  TTaskLayer *Centroids = nullptr;
  TTaskLayer *AI = nullptr;
  TTaskLayer *NoPausable = nullptr;

  std::uint32_t GetFrameCount() const { return FrameCount; }
  double GetMaxFrame() const { return MaxFrame; }
  double GetMinFrame() const { return MinFrame; }
  double GetLastMaxFrame() const { return LastMaxFrame; }
  double GetLastMinFrame() const { return LastMinFrame; }

private:
  // The frame stopwatch: measures the time between two MeasureFrame calls.
  std::int64_t StopwatchAccumulated = 0;
  std::uint64_t StopwatchStart = 0;
  bool StopwatchRunning = false;
  std::uint32_t FrameCount = 0;
  double MaxFrame = 0;
  double LastMaxFrame = 0;
  double MinFrame = MinFrameStart;
  double LastMinFrame = 0;
};

} // namespace Qelvane
