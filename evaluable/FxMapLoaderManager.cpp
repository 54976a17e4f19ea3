#include "evaluable/FxMapLoaderManager.h"

#include <algorithm>

namespace Qelvane::Evaluable {

TFxMapLoaderListener::TFxMapLoaderListener(std::int32_t priority) : Priority(priority) {
  if (TFxMapLoaderManager *manager = TFxMapLoaderManager::GetInstance()) {
    manager->AddListener(this);
  }
}

TFxMapLoaderListener::~TFxMapLoaderListener() {
  if (TFxMapLoaderManager *manager = TFxMapLoaderManager::GetInstance()) {
    manager->RemoveListener(this);
  }
}

TFxMapLoaderManager::TFxMapLoaderManager() : TSingleton<TFxMapLoaderManager, 0>(this) {}

TFxMapLoaderManager::TGroup *TFxMapLoaderManager::LowerBound(std::int32_t priority) {
  return std::lower_bound(Groups.begin(), Groups.end(), priority,
                          [](const TGroup &group, std::int32_t p) { return group.Priority < p; });
}

void TFxMapLoaderManager::AddListener(TFxMapLoaderListener *listener) {
  const std::int32_t priority = listener->GetPriority();
  TGroup *group = LowerBound(priority);
  if (group == Groups.end() || group->Priority != priority) {
    const auto index = group - Groups.begin();
    const TGroup made{priority, {}};
    Groups.Insert(group, &made, &made + 1);
    group = Groups.begin() + index;
  }
  auto &listeners = group->Listeners;
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) {
    listeners.push_back(listener);
  }
}

void TFxMapLoaderManager::RemoveListener(TFxMapLoaderListener *listener) {
  TGroup *group = LowerBound(listener->GetPriority());
  if (group == Groups.end() || group->Priority != listener->GetPriority()) {
    return;
  }
  auto &listeners = group->Listeners;
  auto found = std::find(listeners.begin(), listeners.end(), listener);
  if (found != listeners.end()) {
    listeners.Erase(found, found + 1);
  }
}

void TFxMapLoaderManager::NotifyMapLoaded() {
  for (std::size_t g = 0; g < Groups.size(); ++g) {
    for (std::size_t i = 0; i < Groups[g].Listeners.size(); ++i) {
      Groups[g].Listeners[i]->OnFxMapLoaded();
    }
  }
}

void TFxMapLoaderManager::NotifyMapUnloaded() {
  for (std::size_t g = Groups.size(); g-- > 0;) {
    for (std::size_t i = 0; i < Groups[g].Listeners.size(); ++i) {
      Groups[g].Listeners[i]->OnFxMapUnloaded();
    }
  }
}

} // namespace Qelvane::Evaluable
