// How engine code calls script functions by dotted name ("base.actions.helpers.Recv_ItemFinished"):
// the name is resolved by importing its packages on the way, the function is called, and every
// failure is printed through the exception hook (a report to the user), never returned to the
// engine. The finished-item notice of the player commands reaches the scripts this way while the
// interpreter runs.
#pragma once

#include <cstdint>

// The interpreter's object type, declared as the interpreter declares it.
struct _object;

namespace Qelvane::IA {
class TAbstractSaveable;
}

namespace Qelvane::Python {

// Script function of finished items.
inline constexpr const char *kItemFinishedFunction = "base.actions.helpers.Recv_ItemFinished";

// The object the dotted name designates, importing what is missing on the way (a new reference),
// or null with the interpreter's error. Lock held.
_object *ResolveScriptName(const char *dottedName);

// Calls the named function with the arguments, whose references it takes over (a null argument
// fails the call); any failure is printed through the exception hook. Lock held.
void CallScriptFunction(const char *dottedName, int argumentCount, _object *const *arguments);

// Hands a finished item to the scripts: (item as int, the object's script object, None for
// none). Lock held.
void NotifyItemFinished(std::int32_t item, IA::TAbstractSaveable *side);

// The host's side: the player commands' finished items go to NotifyItemFinished (under the
// lock) while the interpreter runs.
void InstallItemFinishedHook();
void RemoveItemFinishedHook();

} // namespace Qelvane::Python
