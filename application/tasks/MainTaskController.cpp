#include "application/tasks/MainTaskController.h"

#include "application/tasks/Counters.h"
#include "application/tasks/PauseLock.h"
#include "application/tasks/TaskLayer.h"
#include "application/tasks/UltraFastTaskController.h"
#include "application/tasks/Variabilities.h"
#include "core/runtime/GlobalTimeManager.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/ClassImplementation.h"

#include <algorithm>

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TMainTaskController, 0, nullptr)

TMainTaskController::TMainTaskController(TCounterSource counterSource)
    : TTaskController(true, counterSource), TSingletonRefCountable(this) {
  UltraFast = new TUltraFastTaskController();
  AfterRender = new TTaskLayer(TQelString<char>("AfterRender"), false, this);
  TTaskLayer *root = GetRootLayer();
  AI = new TTaskLayer(TQelString<char>("AI"), true, root);
  Centroids = new TTaskLayer(TQelString<char>("Centroids"), false, root);
  TimeServer = new TTaskLayer(TQelString<char>("TimeServer"), false, root);
  Actions = new TTaskLayer(TQelString<char>("Actions"), true, root);
  ParticleMediums = new TTaskLayer(TQelString<char>("ParticleMediums"), true, root);
  NoPausable = new TTaskLayer(TQelString<char>("NoPausable"), false, root);
  StopwatchStart = ReadCounter();
  StopwatchRunning = true;
  if (TNdfDatabase *database = TNdfDatabase::GetInstance()) {
    database->RegisterObject(TNdfName("System/TaskController"), this);
  }
}

TMainTaskController::~TMainTaskController() {
  delete AfterRender;
  AfterRender = nullptr;
  delete UltraFast;
  UltraFast = nullptr;
}

void TMainTaskController::MeasureFrame() {
  if (Evaluable::TVariabilities *levels = Evaluable::TVariabilities::GetInstance()) {
    levels->Get(Evaluable::TVariabilities::Frame)->Bump();
  }
  TTaskController::MeasureFrame();
  const std::uint64_t now = ReadCounter();
  const std::int64_t ticks =
      StopwatchAccumulated + (StopwatchRunning ? std::int64_t(now - StopwatchStart) : 0);
  const double frame = double(ticks) / double(Platform::kPerformanceFrequency);
  MaxFrame = std::max(MaxFrame, frame);
  MinFrame = std::min(MinFrame, frame);
  if (++FrameCount > StatisticsWindowFrames) {
    LastMaxFrame = MaxFrame;
    MaxFrame = 0;
    LastMinFrame = MinFrame;
    MinFrame = MinFrameStart;
    FrameCount = 0;
  }
  StopwatchAccumulated = 0;
  StopwatchStart = now;
  StopwatchRunning = true;
}

void TMainTaskController::AdvanceClocks() {
  TTaskController::AdvanceClocks();
  if (TGlobalTimeManager *time = TGlobalTimeManager::GetInstance()) {
    time->CountFrame(TPauseLock::IsPaused());
    const double nonPausable = GetNonPausableClock().GetSeconds();
    time->SetFrameTimes(GetPausableClock().GetSeconds(), nonPausable, nonPausable);
  }
  if (TCounters *counters = TCounters::GetInstance()) {
    counters->EndFrame();
  }
}

} // namespace Qelvane
