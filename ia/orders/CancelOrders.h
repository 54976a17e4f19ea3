// The scripts' way to call off what a list of units is doing: each unit is stopped (unless the
// end of the game was asked, when the units are left as they are) and its computer-opponent
// mission, if any, is cancelled.
#pragma once

namespace Qelvane::IA {

class TBaseUniteList;
class TWorld;

// In list order: Stop at (0, 0, 0) without target, default parameters and mode 2 unless the
// world's end of game was asked; then the unit's mission, if any, is cancelled.
void CancelOrders(const TWorld &world, TBaseUniteList &units);

} // namespace Qelvane::IA
