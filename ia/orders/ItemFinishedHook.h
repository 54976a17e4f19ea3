// Where a finished item goes when its player command runs. The script layer installs its hook
// while the interpreter runs and hands the item to the scripts; without a hook the world's
// receivers (the native game flow) get it. The hook is written on the main thread when the
// interpreter starts or ends and read on the simulation thread, so it is an atomic word (kept
// beside the command, in NetworkActionsSide.cpp).
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TAbstractSaveable;

// Receives a finished item's value and the object the command names (null for none).
using TItemFinishedHook = void (*)(std::int32_t itemValue, TAbstractSaveable *object);

// Installs the hook (null removes it) and returns the previous one.
TItemFinishedHook SetItemFinishedHook(TItemFinishedHook hook);
// The installed hook, or null.
TItemFinishedHook GetItemFinishedHook();

} // namespace Qelvane::IA
