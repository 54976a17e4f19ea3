// Opening a file of the disk for the real-disk component, surviving what a desktop file system
// does to a game: a folder that does not exist yet, a file held for a moment by another process
// (an anti-virus, a backup tool), a file left from an earlier run. Writing always makes a fresh
// file.
#pragma once

#include "core/platform/Files.h"

#include <cstdint>
#include <string_view>

namespace Qelvane {

// Attempts before giving up, and the wait after a refused access.
constexpr int kNativeOpenAttempts = 3;
constexpr std::uint32_t kNativeOpenRefusedWaitMilliseconds = 500;

// Opens the path with the access chosen from the open flags' read (1) and write (2) bits: read
// only, write only, or read and write; writing creates, truncates and refuses an existing file,
// which is then deleted and the open tried again. A missing file fails at once when reading; when
// writing, its missing folders are created and the open tried again. A refused access waits 500 ms
// and tries again. At most three attempts; the answer is closed on failure.
Platform::File OpenNativeFileWithRetries(std::string_view path, int openFlags);

} // namespace Qelvane
