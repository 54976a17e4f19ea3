// The owner of a tree of task layers and of the two game clocks its tasks read. Each run
// measures the frame (refreshing the pause decision first), runs the tree from its root, then
// advances the clocks by the frame's step: the pausable clock stands still while the game is
// paused, the non-pausable one always advances. One controller per thread: the main thread's
// TMainTaskController and the simulation thread's TTaskControllerIA.
//
// Frame times come from the monotonic performance counter through a counter source, which tests
// replace to drive the frames. Reflected so that data can name the main controller; data never
// creates one.
#pragma once

#include "application/tasks/TaskControllerClock.h"
#include "core/commandbuffers/SoftwareCommandBufferWritePort.h"
#include "core/platform/Clock.h"
#include "reflection/rtti/BaseClass.h"

#include <cstdint>

namespace Qelvane {

class TTaskLayer;
class TUltraFastTaskController;

class TTaskController : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TTaskController, RTTI::TBaseClass)
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Reads the performance counter (ticks of Platform::kPerformanceFrequency per second).
  using TCounterSource = std::uint64_t (*)();
  // A frame counts at most this long, so a stall (a breakpoint, a load) does not throw game
  // time forward.
  static constexpr float MaxFrameTime = 0.25f;
  // The step before the first frame: ten frames a second.
  static constexpr float InitialStep = 0.1f;

  // Clocks smoothed or not, the root layer "RootTaskLayer" (pausable), the frame start read now.
  TTaskController(bool smoothed, TCounterSource counterSource);
  // Deletes the layer tree.
  ~TTaskController() override;

  // MeasureFrame, the root layer's run, AdvanceClocks.
  void Run();
  // Refreshes the pause decision, measures the time since the last frame start (at most
  // MaxFrameTime) and updates the smoothed frame time.
  virtual void MeasureFrame();
  // Advances the clocks by the frame's step (the fixed step when asked for, else the game
  // speed times the frame time); the pausable one only while not paused.
  virtual void AdvanceClocks();

  // The completion port of the innermost layer running on the main thread (LayerRunStack.h).
  static TSoftwareCommandBufferWritePort *GetCurrentLayerCompletionPort();

  const TTaskControllerClock &GetPausableClock() const { return PausableClock; }
  const TTaskControllerClock &GetNonPausableClock() const { return NonPausableClock; }
  TTaskLayer *GetRootLayer() const { return Root; }
  TUltraFastTaskController *GetUltraFast() const { return UltraFast; }
  float GetFrameTime() const { return FrameTime; }
  float GetSmoothedFrameTime() const { return SmoothedFrameTime; }
  float GetStep() const { return Step; }
  // The pausable clock's seconds as of its last advance.
  float GetTimeEnSecondesNonPausable() const { return TimeEnSecondesNonPausable; }
  // Replaces the counter source and starts the current frame now.
  void SetCounterSource(TCounterSource counterSource);

protected:
  // The step of this frame.
  float ComputeStep() const;
  // Advances the clocks by the step; copySeconds also copies the pausable clock's seconds into
  // TimeEnSecondesNonPausable.
  void AdvanceClocksBy(float step, bool copySeconds);
  std::uint64_t ReadCounter() const { return CounterSource(); }

  TUltraFastTaskController *UltraFast = nullptr;

private:
  TCounterSource CounterSource;
  TTaskControllerClock PausableClock;
  TTaskControllerClock NonPausableClock;
  std::uint64_t LastCounter;
  float FrameTime = 0;
  float SmoothedFrameTime = 0;
  float Step = InitialStep;
  float TimeEnSecondesNonPausable = 0;
  TTaskLayer *Root = nullptr;
};

// The simulation thread's controller: clocks not smoothed, since the simulation's pacing already
// evens its loops out.
class TTaskControllerIA final : public TTaskController {
public:
  explicit TTaskControllerIA(TCounterSource counterSource = &Platform::PerformanceCounter)
      : TTaskController(false, counterSource) {}

  // Advances the clocks without touching TimeEnSecondesNonPausable.
  void AdvanceClocks() override;
};

} // namespace Qelvane
