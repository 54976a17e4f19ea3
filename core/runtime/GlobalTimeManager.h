// The process-wide clock of the presentation: frame counters, the render frame number, the
// times of the last frames and presents, and the game speed factor with which the task
// controllers scale each frame's duration. Speed changes (replay controls, speed-change items of
// the simulation) are announced to registered listeners, in the order they were added. Built in
// static storage by the core start-up; other code reads its fields directly. The counters,
// times and listeners are written from the main thread; the factor is stored atomically so that
// the simulation thread reads it whole.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "core/runtime/GameSpeedChangedListener.h"
#include "core/runtime/Vector.h"

#include <atomic>
#include <cstdint>

namespace Qelvane {

class TGlobalTimeManager : public Meta::TSingleton<TGlobalTimeManager, 0> {
public:
  // Counters 0, render frame number 1, times 0, construction stamp now, factor 1, step 0.
  TGlobalTimeManager();
  // Releases the listeners from the last to the first.
  ~TGlobalTimeManager() override;

  // Seconds from the construction stamp to now.
  double GetTimeSinceStart() const;
  // One more main-loop frame; a running frame too when not paused.
  void CountFrame(bool paused);
  // Keeps the previous game time, then stores the three times.
  void SetFrameTimes(double gameTime, double applicationTime, double applicationTimeCopy);
  // One more render frame; returns the new number.
  std::uint32_t CountRenderFrame();
  // One more display-mode change.
  void CountDisplayModeChange();
  // Records a present: the previous present time, the new one, one more present.
  void OnPresent();

  // The current factor (one atomic read).
  float GetGameSpeed() const { return GameSpeedFactor.load(std::memory_order_relaxed); }
  // The factor of a step: step + 1 from 0 up, -1 / (step - 1) below (1/2, 1/3, ...); the step
  // itself is not stored. Listeners are told when the factor changes.
  void SetGameSpeedStep(std::int32_t step);
  // Stores the factor; listeners are told when it changes.
  void SetGameSpeed(float factor);
  // One step faster while the factor is below 100.
  void IncreaseGameSpeed();
  // One step slower while the factor is above 0.01.
  void DecreaseGameSpeed();
  // Step 0 (factor 1).
  void ResetGameSpeed();
  // Appends a listener (taking a reference); a listener added twice is told twice.
  void AddGameSpeedListener(const refptr<TGameSpeedChangedListener> &listener);
  // Removes every entry of the listener, keeping the others' order.
  void RemoveGameSpeedListener(TGameSpeedChangedListener *listener);

  // The factor of a speed step.
  static float SpeedFactorOfStep(std::int32_t step);

  std::uint32_t RunningFrames = 0;
  std::uint32_t Frames = 0;
  std::uint32_t RenderFrameNumber = 1;
  std::uint32_t DisplayModeChanges = 0;
  std::uint32_t Presents = 0;
  double GameTime = 0;
  double ApplicationTime = 0;
  double ApplicationTimeCopy = 0;
  std::int64_t ConstructionStamp = 0;
  double PresentTime = 0;
  double PreviousPresentTime = 0;
  double PreviousGameTime = 0;
  std::atomic<float> GameSpeedFactor{1.0f};
  std::int32_t SpeedStep = 0;
  evector<refptr<TGameSpeedChangedListener>> Listeners;

private:
  void ApplyFactor(float factor);
};

// Core start-up and clean-up steps: the manager in its static storage.
void CreateGlobalTimeManager();
void DestroyGlobalTimeManager();

} // namespace Qelvane
