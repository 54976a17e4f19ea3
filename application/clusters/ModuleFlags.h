#pragma once
// Process-wide switches of the effects code and helpers shared by other subsystems.
//  - The effects-map reload flag: set by the effects-map loader while it reloads; graphic
//    instances read it. Starts clear.
//  - The action-launch flag: cleared by the effects watchdog and by the effects switch-off, set
//    by the sequencing code while it creates a mobile's action instance; action chains and
//    presentation components read it. Starts set.
#include "core/runtime/QelString.h"

#include <cstdint>
#include <string>

namespace Qelvane {

void SetEffectsMapReloading(bool reloading);
bool IsEffectsMapReloading();

void SetActionLaunchAllowed(bool allowed);
bool IsActionLaunchAllowed();

// The four bytes of the code in memory order as text; a byte that is not printable ASCII (zero,
// control, 0x80 and above) shows as "?".
TQelString<char> FourCharCodeToText(std::uint32_t code);
std::string FourCharCodeToStdText(std::uint32_t code);

} // namespace Qelvane
