// Keeps a second copy of the program from running: a named lock held as an exclusive lock on a
// file in the runtime folder. The system drops the lock when the process ends, however it ends,
// so a crashed first instance never blocks the next one.
#pragma once

#include <string>
#include <string_view>

namespace Qelvane::Platform {

enum class SingleInstanceResult {
  Acquired,    // this process now holds the lock
  AlreadyHeld, // another holder has it
  Failed,      // the lock file could not be opened
};

class SingleInstanceLock {
public:
  // The name becomes the lock file's name (characters other than letters, digits, '-', '_' and
  // '.' are replaced by '_').
  explicit SingleInstanceLock(std::string_view name);
  // Releases the lock when held.
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock &) = delete;
  SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

  // Tries to take the lock without waiting. Acquiring again while held answers Acquired.
  SingleInstanceResult Acquire();
  // Releases the lock (the file stays; it carries no information).
  void Release();
  // True while this object holds the lock.
  bool IsHeld() const { return descriptor_ >= 0; }
  // Path of the lock file.
  const std::string &Path() const { return path_; }

private:
  std::string path_;
  int descriptor_ = -1;
};

} // namespace Qelvane::Platform
