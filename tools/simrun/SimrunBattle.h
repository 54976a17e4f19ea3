// The battle commands of simrun: the Kill and Surrender commands the options schedule, sent by
// the local player through the command manager like any player's, so that replays and peers carry
// them, and the report of how each side stands once the run is over.
#pragma once

#include "tools/simrun/SimrunOptions.h"

#include <cstdint>
#include <cstdio>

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

// One line per playing side ("side T state S observer O money M score P units U"), then one per
// beaten alliance ("alliance A beaten reason R"), in order.
void ReportSides(IA::TNativeGameFlow &flow, std::FILE *out);

} // namespace Qelvane::Simrun
