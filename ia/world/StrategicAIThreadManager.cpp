#include "ia/world/StrategicAIThreadManager.h"

namespace Qelvane::IA {

TStrategicAIThreadManager::~TStrategicAIThreadManager() {
  for (TStrategicAIThread *thread : Running) {
    delete thread;
  }
  for (TStrategicAIThread *thread : Waiting) {
    delete thread;
  }
}

void TStrategicAIThreadManager::ApplyRequestedMultiplier() {
  if (RequestedMultiplier != CurrentMultiplier) {
    CurrentMultiplier = RequestedMultiplier;
    ReleasePoint = kReleaseTicks * CurrentMultiplier;
    CycleLength = kCycleTicks * CurrentMultiplier;
  }
}

void TStrategicAIThreadManager::Rendezvous(bool endGameAsked) {
  if (endGameAsked) {
    return;
  }
  if (!Initialised) {
    TickCount = 0;
    Initialised = true;
    ApplyRequestedMultiplier();
  }
  if (Influence == nullptr) {
    return;
  }
  ++TickCount;
  if (TickCount == CycleLength - ReleasePoint) {
    if (!Influence->IsStarted()) {
      Influence->StartThread();
    }
    RefreshSnapshot();
    Influence->Release();
  }
  if (TickCount < CycleLength) {
    return;
  }
  Influence->Join();
  for (TStrategicAIThread *thread : Running) {
    thread->Join();
  }
  ApplyResults();
  PublishInfluenceMap();
  TickCount = 0;
  ApplyRequestedMultiplier();
  for (TStrategicAIThread *thread : Waiting) {
    Running.push_back(thread);
    thread->StartThread();
  }
  Waiting.Clear();
  for (TStrategicAIThread *thread : Running) {
    thread->Release();
  }
}

} // namespace Qelvane::IA
