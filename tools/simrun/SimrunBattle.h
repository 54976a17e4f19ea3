// The battle commands of simrun: the Kill and Surrender commands the options schedule, sent by
// the local player through the command manager like any player's, so that replays and peers carry
// them, and the report of how each side stands once the run is over.
#pragma once

#include "tools/simrun/SimrunOptions.h"

#include "ia/ModularUnitId.h"
#include "ia/data/PackSignauxTeam.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace Qelvane::IA {
class TNativeGameFlow;
class TNetworkActionManager;
} // namespace Qelvane::IA

namespace Qelvane::Simrun {

// After the tick, what the options schedule for it: one Kill command per registered unit of the
// kill side, in saveable-id order; the surrender side's surrender. Only a battle's first player
// sends them (the others receive them), and nothing is sent in playback.
void SendBattleCommands(const TSimrunOptions &options, IA::TNativeGameFlow &flow,
                        IA::TNetworkActionManager &manager, std::int32_t player, std::int32_t tick);

// Hands the options' scripted orders to the flow, each given after its tick.
void ScriptOrders(const TSimrunOptions &options, IA::TNativeGameFlow &flow);

// The --army options name playing sides of the battle and compiled unit kinds; false with the
// option and what it names in error otherwise.
bool CheckSideArmies(const TSimrunOptions &options, IA::TNativeGameFlow &flow, std::string &error);
// The orders and watches name starting units of the battle, --kill and --surrender its playing
// sides' team numbers; false with the option and what it names in error otherwise.
bool CheckBattleOptions(const TSimrunOptions &options, IA::TNativeGameFlow &flow,
                        std::string &error);

// What the watched starting unit does: after each tick, when its state stack or its current order
// changed, "unit U tick T states A B C order K at X Y" (state identifiers bottom first, the
// unit's position to the nearest unit); when the unit's place around the destination of its
// group's order changed, "unit U tick T group K slot X Y" (K the group's ordering key, which the
// members of one group share), or "unit U tick T no group" once it has none; each gameplay
// signal as it is emitted, "unit U tick T signal S"; with a period, every that many ticks
// "unit U tick T at X Y". A unit without a movement handler that follows paths, which no move
// order can move, says so once: "unit U cannot move: it has no movement handler".
// Presentation only: it reads, and the trace never depends on it.
class TSimrunUnitWatch final : public IA::TPackSignaux_GameplayUnite_Listener {
public:
  // Watches the flow's starting unit of the index (its position every `every` ticks, 0: never);
  // nothing when there is none.
  TSimrunUnitWatch(IA::TNativeGameFlow &flow, std::int32_t index, std::uint32_t every,
                   std::FILE *out);
  ~TSimrunUnitWatch() override;
  TSimrunUnitWatch(const TSimrunUnitWatch &) = delete;
  TSimrunUnitWatch &operator=(const TSimrunUnitWatch &) = delete;
  // Reports the stack and order when they changed.
  void AfterTick();

  void On_Signal_GameplayUnite_0(IA::TModularUnitInstance *) override { Signal(0); }
  void On_Signal_GameplayUnite_1(IA::TModularUnitInstance *) override { Signal(1); }
  void On_Signal_GameplayUnite_2(IA::TModularUnitInstance *) override { Signal(2); }
  void On_Signal_GameplayUnite_3(IA::TModularUnitInstance *) override { Signal(3); }
  void On_Signal_GameplayUnite_4(IA::TModularUnitInstance *) override { Signal(4); }
  void On_Signal_GameplayUnite_5(IA::TModularUnitInstance *) override { Signal(5); }
  void On_Signal_GameplayUnite_6(IA::TModularUnitInstance *) override { Signal(6); }
  void On_Signal_GameplayUnite_7(IA::TModularUnitInstance *) override { Signal(7); }

private:
  void Signal(std::int32_t signal);
  // The gameplay signals a unit has, 0 to 7.
  static constexpr std::int32_t kWatchedSignals = 8;

  IA::TNativeGameFlow &Flow;
  std::int32_t Index;
  std::uint32_t Every;
  std::FILE *Out;
  IA::TModularUnitId Unit;
  std::string Last;
  std::string LastSlot;
};

// One line per playing side ("side T state S observer O money M score P units U"), then one per
// beaten alliance ("alliance A beaten reason R"), in order.
void ReportSides(IA::TNativeGameFlow &flow, std::FILE *out);

} // namespace Qelvane::Simrun
