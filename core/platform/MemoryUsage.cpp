#include "core/platform/MemoryUsage.h"

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace Qelvane::Platform {
namespace {

// A "Name:   123 kB" line of /proc/self/status, in bytes; 0 when missing.
std::size_t StatusKilobytes(const char *name) {
  std::FILE *file = std::fopen("/proc/self/status", "r");
  if (file == nullptr) {
    return 0;
  }
  char line[256];
  std::size_t bytes = 0;
  const std::size_t length = std::strlen(name);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, name, length) == 0 && line[length] == ':') {
      unsigned long long kilobytes = 0;
      if (std::sscanf(line + length + 1, "%llu", &kilobytes) == 1) {
        bytes = std::size_t(kilobytes) * 1024;
      }
      break;
    }
  }
  std::fclose(file);
  return bytes;
}

} // namespace

std::size_t ResidentBytes() {
  return StatusKilobytes("VmRSS");
}

std::size_t PeakResidentBytes() {
  return StatusKilobytes("VmHWM");
}

bool ResetPeakResident() {
  // Writing 5 to clear_refs resets the peak resident size to the current one.
  std::FILE *file = std::fopen("/proc/self/clear_refs", "w");
  if (file == nullptr) {
    return false;
  }
  bool written = std::fputs("5", file) >= 0;
  return std::fclose(file) == 0 && written;
}

std::size_t MinorPageFaults() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) {
    return 0;
  }
  return std::size_t(usage.ru_minflt);
}

} // namespace Qelvane::Platform
