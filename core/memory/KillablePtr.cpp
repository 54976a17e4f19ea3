#include "core/memory/KillablePtr.h"

namespace Qelvane {

TAbstractKillablePtr::TAbstractKillablePtr(TKillable *target) : Target(target) {
  if (Target != nullptr) {
    Target->AddContainer(this);
  }
}

TAbstractKillablePtr::TAbstractKillablePtr(const TAbstractKillablePtr &other)
    : IKillableContainer(other), Target(other.Target) {
  if (Target != nullptr) {
    Target->AddContainer(this);
  }
}

TAbstractKillablePtr::~TAbstractKillablePtr() {
  if (Target != nullptr) {
    Target->RemoveContainer(this);
  }
}

void TAbstractKillablePtr::Set(TKillable *target) {
  if (target == Target) {
    return;
  }
  if (Target != nullptr) {
    Target->RemoveContainer(this);
  }
  Target = target;
  if (Target != nullptr) {
    Target->AddContainer(this);
  }
}

TScopedKillablePtr::~TScopedKillablePtr() {
  if (TKillable *target = GetTarget()) {
    target->Kill();
  }
}

} // namespace Qelvane
