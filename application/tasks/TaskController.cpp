#include "application/tasks/TaskController.h"

#include "application/tasks/LayerRunStack.h"
#include "application/tasks/PauseLock.h"
#include "application/tasks/TaskLayer.h"
#include "core/runtime/CFFlags.h"
#include "core/runtime/GlobalTimeManager.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <algorithm>
#include <cmath>

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TTaskController, 0, &TTaskController::RegisterProperties)

void TTaskController::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<float>::Create(
          "TimeEnSecondesNonPausable", &TTaskController::TimeEnSecondesNonPausable)));
}

TTaskController::TTaskController(bool smoothed, TCounterSource counterSource)
    : CounterSource(counterSource), PausableClock(smoothed), NonPausableClock(smoothed),
      LastCounter(counterSource()) {
  Root = new TTaskLayer(TQelString<char>("RootTaskLayer"), true, this);
}

TTaskController::~TTaskController() {
  delete Root;
}

void TTaskController::SetCounterSource(TCounterSource counterSource) {
  CounterSource = counterSource;
  LastCounter = counterSource();
}

void TTaskController::Run() {
  MeasureFrame();
  Root->RunLayer();
  AdvanceClocks();
}

void TTaskController::MeasureFrame() {
  TPauseLock::Refresh();
  const std::uint64_t now = ReadCounter();
  const double elapsed = double(now - LastCounter) / double(Platform::kPerformanceFrequency);
  FrameTime = static_cast<float>(std::min(elapsed, double(MaxFrameTime)));
  LastCounter = now;
  SmoothedFrameTime = std::exp(-2.0f * FrameTime) * (SmoothedFrameTime - FrameTime) + FrameTime;
}

float TTaskController::ComputeStep() const {
  const TCFFlags *flags = TCFFlags::GetInstance();
  if (flags != nullptr && flags->UseFixedFrameDuration) {
    return flags->FixedFrameDuration;
  }
  const TGlobalTimeManager *time = TGlobalTimeManager::GetInstance();
  return (time != nullptr ? time->GetGameSpeed() : 1.0f) * FrameTime;
}

void TTaskController::AdvanceClocksBy(float step, bool copySeconds) {
  Step = step;
  if (!TPauseLock::IsPaused()) {
    PausableClock.Advance(step);
    if (copySeconds) {
      TimeEnSecondesNonPausable = static_cast<float>(PausableClock.GetSeconds());
    }
  }
  NonPausableClock.Advance(step);
}

void TTaskController::AdvanceClocks() {
  AdvanceClocksBy(ComputeStep(), true);
}

TSoftwareCommandBufferWritePort *TTaskController::GetCurrentLayerCompletionPort() {
  return Qelvane::GetCurrentLayerCompletionPort();
}

void TTaskControllerIA::AdvanceClocks() {
  AdvanceClocksBy(ComputeStep(), false);
}

} // namespace Qelvane
