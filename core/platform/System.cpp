#include "core/platform/System.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace Qelvane::Platform {

namespace {

std::string ReadWholeFile(const char *path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    return {};
  }
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

bool ReadInteger(const std::string &path, long *value) {
  std::string text = ReadWholeFile(path.c_str());
  if (text.empty()) {
    return false;
  }
  char *end = nullptr;
  errno = 0;
  long parsed = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str()) {
    return false;
  }
  *value = parsed;
  return true;
}

std::uint32_t MachineLogicalCount() {
  long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? std::uint32_t(online) : 1;
}

} // namespace

std::uint32_t LogicalProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) {
      return std::uint32_t(count);
    }
  }
  return MachineLogicalCount();
}

std::uint32_t PhysicalProcessorCount() {
  std::set<std::pair<long, long>> cores;
  DIR *folder = opendir("/sys/devices/system/cpu");
  if (folder != nullptr) {
    while (dirent *entry = readdir(folder)) {
      const char *name = entry->d_name;
      if (std::strncmp(name, "cpu", 3) != 0 || name[3] < '0' || name[3] > '9') {
        continue;
      }
      const std::string topology = std::string("/sys/devices/system/cpu/") + name + "/topology/";
      long core = 0;
      long package = 0;
      if (ReadInteger(topology + "core_id", &core) &&
          ReadInteger(topology + "physical_package_id", &package)) {
        cores.insert({package, core});
      }
    }
    closedir(folder);
  }
  const std::uint32_t logical = MachineLogicalCount();
  if (cores.empty()) {
    return logical;
  }
  return cores.size() > logical ? logical : std::uint32_t(cores.size());
}

std::uint32_t CountCoresOfLogicalProcessors(const std::string &topologyFolder,
                                            const std::vector<std::uint32_t> &logicalProcessors) {
  // A core is told by its package, its die within the package and its number within the die.
  std::set<std::tuple<long, long, long>> cores;
  for (const std::uint32_t processor : logicalProcessors) {
    const std::string topology = topologyFolder + "/cpu" + std::to_string(processor) + "/topology/";
    long package = 0;
    long die = 0;
    long core = 0;
    if (!ReadInteger(topology + "physical_package_id", &package) ||
        !ReadInteger(topology + "core_id", &core)) {
      return 0;
    }
    // Older kernels have no die level: one die per package.
    if (!ReadInteger(topology + "die_id", &die)) {
      die = 0;
    }
    cores.insert({package, die, core});
  }
  return std::uint32_t(cores.size());
}

std::uint32_t AvailableProcessorCoreCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) {
    return 0;
  }
  std::vector<std::uint32_t> processors;
  for (std::uint32_t processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (CPU_ISSET(processor, &set)) {
      processors.push_back(processor);
    }
  }
  return CountCoresOfLogicalProcessors("/sys/devices/system/cpu", processors);
}

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) {
    return {};
  }
  return std::string(buffer, std::size_t(length));
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string GetWorkingFolder() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) {
    return {};
  }
  return buffer;
}

int SetWorkingFolder(const std::string &path) {
  return chdir(path.c_str()) == 0 ? 0 : errno;
}

std::vector<std::string> CommandLineArguments() {
  std::string text = ReadWholeFile("/proc/self/cmdline");
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    arguments.emplace_back(text, start, end - start);
    start = end + 1;
  }
  return arguments;
}

std::string GetEnvironmentVariable(const char *name) {
  const char *value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

int SetEnvironmentVariable(const char *name, const char *value) {
  return setenv(name, value, 1) == 0 ? 0 : errno;
}

std::string TemporaryFolder() {
  std::string folder = GetEnvironmentVariable("TMPDIR");
  while (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  return folder.empty() ? std::string("/tmp") : folder;
}

std::string RuntimeFolder() {
  std::string folder = GetEnvironmentVariable("XDG_RUNTIME_DIR");
  while (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  if (!folder.empty() && access(folder.c_str(), W_OK) == 0) {
    return folder;
  }
  // Fixed under /tmp, not under TMPDIR, which differs between the user's processes.
  const std::string shared = "/tmp/qelvane-" + std::to_string(getuid());
  if (MakePrivateFolder(shared)) {
    return shared;
  }
  const std::string home = GetEnvironmentVariable("HOME");
  if (!home.empty()) {
    mkdir((home + "/.cache").c_str(), 0700);
    const std::string own = home + "/.cache/qelvane";
    if (MakePrivateFolder(own)) {
      return own;
    }
  }
  return {};
}

bool MakePrivateFolder(const std::string &path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return false;
  }
  // Opened without following a link, then checked through the descriptor: what is checked is
  // what is used.
  const int descriptor = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) {
    return false;
  }
  struct stat status;
  bool isPrivate =
      fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == getuid();
  if (isPrivate && (status.st_mode & 077) != 0) {
    isPrivate = fchmod(descriptor, 0700) == 0;
  }
  close(descriptor);
  return isPrivate;
}

std::uint32_t CurrentProcessId() {
  return std::uint32_t(getpid());
}

bool IsDebuggerAttached() {
  std::string status = ReadWholeFile("/proc/self/status");
  const char *key = "TracerPid:";
  std::size_t at = status.find(key);
  if (at == std::string::npos) {
    return false;
  }
  return std::strtol(status.c_str() + at + std::strlen(key), nullptr, 10) != 0;
}

void BreakIntoDebugger() {
  std::raise(SIGTRAP);
}

void ExitProcess(int exitCode) {
  std::exit(exitCode);
}

void TerminateProcess(int exitCode) {
  _exit(exitCode);
}

} // namespace Qelvane::Platform
