#include "core/memory/Killable.h"

#include "core/memory/KillableCleaner.h"
#include "core/memory/KillableContainer.h"
#include "core/memory/KillableContainerList.h"

#include <utility>

namespace Qelvane {

std::uintptr_t TKillable::CleanerWord(TKillableCleaner *cleaner) {
  if (cleaner == nullptr) {
    cleaner = &TKillableCleanerDoNothing::GetInstance();
  }
  return reinterpret_cast<std::uintptr_t>(cleaner);
}

TKillable::TKillable(TKillableCleaner *cleaner) : CleanerAndFlags(CleanerWord(cleaner)) {}

TKillable::TKillable(const TKillable &other)
    : TKillableOnTimerAble(other), CleanerAndFlags(CleanerWord(other.GetCleaner())) {}

TKillable::~TKillable() = default;

void TKillable::SetCleaner(TKillableCleaner *cleaner) {
  CleanerAndFlags = CleanerWord(cleaner) | (CleanerAndFlags & FlagMask);
}

void TKillable::RemoveContainer(IKillableContainer *container) {
  for (std::uint32_t i = Containers.size(); i > 0; --i) {
    if (Containers[i - 1] == container) {
      Containers.EraseAt(i - 1);
      return;
    }
  }
}

void TKillable::DropFromHolders() {
  if (Containers.empty()) {
    return;
  }
  evector<IKillableContainer *> local(std::move(Containers));
  Containers = evector<IKillableContainer *>();
  // Through a queue, as in Kill: a holder destroyed by another's callback is not called.
  TKillableContainerList::TQueue dropping(local.data(), local.size());
  while (IKillableContainer *container = dropping.Pop()) {
    container->OnKillableDestroyed(this);
  }
}

void TKillable::Kill() {
  CleanerAndFlags |= KillStartedFlag;
  if (!Containers.empty()) {
    // Registrations made during the kill start a new vector.
    evector<IKillableContainer *> local(std::move(Containers));
    Containers = evector<IKillableContainer *>();
    // Both passes go through queues of the thread, made before the first call, so that a holder
    // destroyed by another holder's callback withdraws from both and is never called after its
    // death.
    TKillableContainerList::TQueue dropping(local.data(), local.size());
    TKillableContainerList::TQueue notifying(local.data(), local.size());
    while (IKillableContainer *container = dropping.Pop()) {
      container->OnKillableDestroyed(this);
    }
    while (IKillableContainer *container = notifying.Pop()) {
      container->NotifyKilled(this);
    }
  }
  QelFonctionalKill();
  GetCleaner()->Clean(this);
}

} // namespace Qelvane
