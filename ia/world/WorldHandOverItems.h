// The world's one-shot requests between the simulation thread and the main thread: the profile
// save, leaving the battle, reloading the map or the checkpoint, launching a campaign chapter,
// leaving the network session, and the other way a hotkey's order and the result of a main-thread
// operation. Each is an item of the synchronisation queue that does its work in AfterExecute, on
// the receiving side, and then goes; the item classes are private to this file's source.
//
// Each Post function creates and posts one item from its own thread (the simulation thread for
// the main-thread requests, the main thread for the orders and results); it answers false when
// the hand-over is closed, in which case nothing is done and a callback it was given is deleted.
#pragma once

#include "core/runtime/GUID.h"

#include <cstdint>

namespace Qelvane {
class TOperationCallback;
}

namespace Qelvane::IA {

// The reason code with which a battle abandoned by the command manager leaves the session.
constexpr std::int32_t kForcedLeaveSessionReason = 113;
// The presence state of a player in a campaign chapter.
constexpr std::int32_t kCampaignChapterPresence = 3;

// Main thread: the profile takes the game's figures and is saved with the callback (may be null,
// taken by the item).
bool PostSaveProfile(TOperationCallback *callback);
// Main thread: the battle is left for the front end, or the application quits when it was started
// to quit after its map. The credits flag is carried for the front end.
bool PostLaunchOutGame(bool credits);
// Main thread: the map launcher reloads the current map, or loads the checkpoint "autosave".
bool PostReloadCurrentMap();
bool PostReloadCheckpoint();
// Main thread: the chapter (0-based) of the campaign is launched with the option, and the
// presence shows the chapter counted from 1.
bool PostLaunchChapter(const TGUID &campaign, std::int32_t index, std::uint8_t option);
// Main thread: the network engine leaves the game session.
bool PostForceLeaveSession();
// Simulation thread (posted from the main thread): the world executes its order entry of the
// index, when it has one.
bool PostExecuteOrder(std::int32_t index);

// A callback for a main-thread operation whose result must reach the simulation thread: its
// execution posts the result to the target (not owned; null: nothing is posted), which is then
// executed on the simulation thread.
TOperationCallback *NewReportBackResultToIAThreadCallback(TOperationCallback *target);

} // namespace Qelvane::IA
