#include "core/runtime/GlobalTimeManager.h"

#include "core/runtime/TimeBase.h"

#include <new>

namespace Qelvane {

namespace {

// Limits of the speed steps: no faster than 100 times, no slower than a hundredth.
constexpr float kFastestFactor = 100.0f;
constexpr float kSlowestFactor = 0.01f;

alignas(TGlobalTimeManager) unsigned char TimeManagerStorage[sizeof(TGlobalTimeManager)];

} // namespace

TGlobalTimeManager::TGlobalTimeManager()
    : TSingleton(this), ConstructionStamp(GetPerformanceCounter()) {}

TGlobalTimeManager::~TGlobalTimeManager() {
  while (!Listeners.empty()) {
    Listeners.pop_back();
  }
}

double TGlobalTimeManager::GetTimeSinceStart() const {
  return ElapsedSeconds(ConstructionStamp, GetPerformanceCounter());
}

void TGlobalTimeManager::CountFrame(bool paused) {
  ++Frames;
  if (!paused) {
    ++RunningFrames;
  }
}

void TGlobalTimeManager::SetFrameTimes(double gameTime, double applicationTime,
                                       double applicationTimeCopy) {
  PreviousGameTime = GameTime;
  GameTime = gameTime;
  ApplicationTime = applicationTime;
  ApplicationTimeCopy = applicationTimeCopy;
}

std::uint32_t TGlobalTimeManager::CountRenderFrame() {
  return ++RenderFrameNumber;
}

void TGlobalTimeManager::CountDisplayModeChange() {
  ++DisplayModeChanges;
}

void TGlobalTimeManager::OnPresent() {
  PreviousPresentTime = PresentTime;
  PresentTime = GetTimeSinceStart();
  ++Presents;
}

float TGlobalTimeManager::SpeedFactorOfStep(std::int32_t step) {
  return step >= 0 ? static_cast<float>(step + 1) : -1.0f / static_cast<float>(step - 1);
}

void TGlobalTimeManager::SetGameSpeedStep(std::int32_t step) {
  ApplyFactor(SpeedFactorOfStep(step));
}

void TGlobalTimeManager::SetGameSpeed(float factor) {
  ApplyFactor(factor);
}

void TGlobalTimeManager::ApplyFactor(float factor) {
  const float previous = GameSpeedFactor.exchange(factor);
  if (previous == factor) {
    return;
  }
  // A listener may add or remove listeners while it is told: tell those registered now.
  const evector<refptr<TGameSpeedChangedListener>> listeners = Listeners;
  for (const refptr<TGameSpeedChangedListener> &listener : listeners) {
    listener->OnGameSpeedChanged(GetGameSpeed());
  }
}

void TGlobalTimeManager::IncreaseGameSpeed() {
  if (GetGameSpeed() < kFastestFactor) {
    SetGameSpeedStep(++SpeedStep);
  }
}

void TGlobalTimeManager::DecreaseGameSpeed() {
  if (GetGameSpeed() > kSlowestFactor) {
    SetGameSpeedStep(--SpeedStep);
  }
}

void TGlobalTimeManager::ResetGameSpeed() {
  SpeedStep = 0;
  SetGameSpeedStep(0);
}

void TGlobalTimeManager::AddGameSpeedListener(const refptr<TGameSpeedChangedListener> &listener) {
  Listeners.push_back(listener);
}

void TGlobalTimeManager::RemoveGameSpeedListener(TGameSpeedChangedListener *listener) {
  for (std::uint32_t i = Listeners.size(); i-- > 0;) {
    if (Listeners[i].Get() == listener) {
      Listeners.EraseAt(i);
    }
  }
}

void CreateGlobalTimeManager() {
  if (TGlobalTimeManager::GetInstance() == nullptr) {
    ::new (TimeManagerStorage) TGlobalTimeManager();
  }
}

void DestroyGlobalTimeManager() {
  if (TGlobalTimeManager *manager = TGlobalTimeManager::GetInstance()) {
    manager->~TGlobalTimeManager();
  }
}

} // namespace Qelvane
