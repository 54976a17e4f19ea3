// The end of the simulation tick. During a tick, simulation code never changes units' lives,
// sides or companies directly: it posts token and typed messages. The end of the tick carries
// them out in a fixed order (token levels, company transfers, side changes, then the unit
// life-cycle passes: create, add to world, remove from world, kill, until none takes a message),
// flips the typed message buffers and meets the strategic-AI threads.
#pragma once

#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TPendingKills;

// Unit event codes the controllers hear through NotifyUnits and NotifyModules.
constexpr std::int32_t kUnitEventAdded = 1;
constexpr std::int32_t kUnitEventRemoved = 2;
// World modes of the kill pass: a unit killed outside the world enters with 0, leaves with 2.
constexpr std::int32_t kWorldModeEnterForKill = 0;
constexpr std::int32_t kWorldModeLeaveForKill = 2;
// Mode of a company that a transfer fills while it waits outside the world.
constexpr std::int32_t kWorldModeCompanyJoins = 2;

// The script module function, once per deterministic tick after the world's tick.
void WorldTickEnd();
// Every token level, then the life-cycle passes until none takes a message; the handles of the
// units killed meanwhile are released last.
void WorldProcessKillMessage_TOLVEKTMP();

// The passes, each taking the whole current buffer of its kind; true when it took a message.
bool ProcessCreateUnitMessages();
bool ProcessAddUnitToWorldMessages();
bool ProcessRemoveUnitFromWorldMessages();
bool ProcessKillMessages(TPendingKills &killed);
// The side changes, round after round until none is left.
void ProcessTeamChanges();
// The company transfers, round after round until none is left.
void ProcessCompanyTransfers();

// The world's notifications that a unit entered or left the world.
void NotifyUnitAdded(TModularUnitId unit);
void NotifyUnitRemoved(TModularUnitId unit);
// What the removal pass does with one message, done at once instead of queued: the world hears
// of the removal, then the unit leaves the world with the mode. Without a world a unit in the
// world just leaves it.
void RemoveUnitFromWorldNow(TModularUnitId unit, std::int32_t mode);

// The world's kill (tactical game type): a logic kill for every unit the group controller
// holds, carried out at once.
void KillGroupedUnits();
// The world's destruction: the kills still queued are carried out.
void FinishPendingKills();

} // namespace Qelvane::IA
