// A world with visibility that can run actions outside any unit: it keeps a root mobile and the
// root action instance launched on it, under which actions without a parent run. Both stay null
// until the first action needs them.
#pragma once

#include "core3d/visibility/WorldWithVisibility.h"

namespace Qelvane {

class TBaseActionInstance;

class TWorldWithActions : public TWorldWithVisibility {
  QEL_DECLARE_CLASS(TWorldWithActions, TWorldWithVisibility)

  TWorldWithActions() = default;
  ~TWorldWithActions() override;

  // The mobile the root instance runs on; null until actions need one.
  TMobile *GetActionsRootMobile() const { return ActionsRootMobile; }
  // The instance under which launches without a parent run; null until actions need one.
  TBaseActionInstance *GetActionsRootInstance() const { return ActionsRootInstance; }

private:
  TMobile *ActionsRootMobile = nullptr;
  TBaseActionInstance *ActionsRootInstance = nullptr;
};

} // namespace Qelvane
