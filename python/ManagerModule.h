// The built-in module "_manager": the exception hook that turns an uncaught script exception into
// a report (debugger output, then an ignorable error box unless the user chose to ignore every
// further one), "resetcount", and the five script channels that drop what they are given. Its
// initialiser also makes the hook sys.excepthook and replaces the interpreter's standard streams,
// so script output and the interpreter's own error printing never reach the console.
#pragma once

#include "core/runtime/FileName.h"

#include <cstdint>

// The interpreter's object type, declared as the interpreter declares it.
struct _object;

namespace Qelvane::Python {

// The module's name in the table of built-in modules.
inline constexpr const char *kManagerModuleName = "_manager";

// Tags of the module's channels, in the order of their names below.
inline constexpr const char *kManagerChannelNames[5] = {
    "policeman_step", "policeman_info", "policeman_warning", "policeman_error", "script_info"};
inline constexpr std::uint32_t kManagerChannelTags[5] = {0x0000688B, 0x001D90FF, 0x00D06600,
                                                         0x00D02626, 0x074BC8C8};

// Caption of the error box of script exceptions.
inline constexpr const char *kScriptErrorCaption = "Exception dans le code Python";

// The initialiser: creates the module once per interpreter run (a later call answers the same
// module) and installs the hook and the streams; stops silently at a failing step.
_object *InitialiseManagerModule();

// The map the reports name ("Current Map: ..."); the empty name when no map runs. Called by the
// application shell around a map, with the interpreter lock held.
void SetCurrentMapForScriptReports(const TFileName &map);

} // namespace Qelvane::Python
