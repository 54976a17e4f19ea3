// The store client the game talks to: a local session of our own with the operations the game
// uses (start and end of the session, whether the client runs, its interfaces asked by version
// text, the overlay's notification corner, and the minidump written after a crash). There is no
// outside client: the session opens on this machine. Two environment settings stand in for a
// client that is not there or too old: QELVANE_STORE_UNREACHABLE (any non-empty value) makes the
// session fail to start, QELVANE_STORE_MISSING_INTERFACE names one version text that is missing.
#pragma once

#include <cstdint>

namespace Qelvane::Platform::Store {

// The environment settings described above.
inline constexpr const char *kUnreachableVariable = "QELVANE_STORE_UNREACHABLE";
inline constexpr const char *kMissingInterfaceVariable = "QELVANE_STORE_MISSING_INTERFACE";

// One interface of the client, known by its version text.
struct StoreInterface {
  const char *version;
};

// Opens the session; false when the client cannot be reached. Opening twice is harmless.
bool InitSafe();
// Ends the session (nothing when none is open).
void Shutdown();
// True while a session is open.
bool IsSessionOpen();
// Whether the client runs on this machine (true unless it is set as unreachable).
bool IsRunning();

// The handles of the session's user and of its pipe; 0 without a session.
std::int32_t GetUser();
std::int32_t GetPipe();
// The interface with the version text; null without a session, for a text the client does not
// know, or for the one set as missing. The user handle may be 0 for interfaces that take the
// pipe only.
const StoreInterface *GetInterface(std::int32_t user, std::int32_t pipe, const char *version);

// The corner of the overlay's notifications (0 top left, 1 top right, 2 bottom left, 3 bottom
// right); 0 until set.
void SetOverlayNotificationPosition(int position);
int GetOverlayNotificationPosition();

// Keeps the comment of the next minidump (cut to 511 bytes). Safe in a crash handler.
void SetMiniDumpComment(const char *comment);
// Writes the client's minidump beside the crash dump: the file "<besidePath>.store" with the
// comment, the exception code and the build identifier. False when it cannot be written. Safe in
// a crash handler.
bool WriteMiniDump(std::uint32_t exceptionCode, std::uint32_t buildId, const char *besidePath);

} // namespace Qelvane::Platform::Store
