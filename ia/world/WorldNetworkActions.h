// The world as player commands see it. The command manager executes every command of a turn
// through this face: ids resolve in the world's networkable database, surrender goes to the
// world's PlayerSurrender (a script world's own when it has one), the option value and the action
// count go to the side, kills join the typed message dispatcher's current messages, and the
// current game phase comes from the world's phase manager. The other subsystems' entry points are
// given to it by whoever builds it; the commands that need them do nothing without them.
#pragma once

#include "ia/orders/NetworkActionWorld.h"

namespace Qelvane::IA {

class TWorld;

class TWorldNetworkActions final : public INetworkActionWorld {
public:
  // The world must outlive this face; receivers may be null.
  explicit TWorldNetworkActions(TWorld &world, INetworkActionReceivers *receivers = nullptr)
      : World(world), Receivers(receivers) {}

  const TSaveableDatabase *GetNetworkableDatabase() const override;
  std::int32_t GetCurrentPhaseKind() const override;
  void PlayerSurrender(TTeam *side, std::uint8_t flag) override;
  void SetOptionPlayer(TTeam &side, std::int32_t value) override;
  // The side's match statistics count the action.
  void CountUnitCommand(TTeam &side) override;
  // Nothing when no typed message dispatcher exists (a world without an updater).
  void PostKillGameplayMessage(const TIAKillGameplayMessage &message) override;
  INetworkActionReceivers *GetReceivers() override { return Receivers; }

private:
  TWorld &World;
  INetworkActionReceivers *Receivers;
};

} // namespace Qelvane::IA
