// Keeps the map from being quit while an operation runs: the application refuses to quit while
// any such callback lives, so that a save in progress is never cut by leaving the battle.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "network/OperationCallback.h"

#include <cstdint>

namespace Qelvane::IA {

// One more (one fewer) operation that the map may not be quit during.
void PreventQuitMapBegin();
void PreventQuitMapEnd();
// The operations running; the application quits only at 0.
std::int32_t GetPreventQuitMapCount();

class TPreventQuitMapCallback final : public TOperationCallback {
public:
  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocation, TPreventQuitMapCallback)

  // Takes the target (may be null) and holds the map.
  explicit TPreventQuitMapCallback(TOperationCallback *target);
  // Releases the map; a target never executed is deleted (which ends it).
  ~TPreventQuitMapCallback() override;
  // Passes the result to the target, then deletes itself.
  void Execute(std::int32_t result) override;

private:
  TOperationCallback *Target;
};

} // namespace Qelvane::IA
