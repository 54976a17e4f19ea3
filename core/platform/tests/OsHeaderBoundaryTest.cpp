// Only core/platform may speak to the operating system; this test reads every source file of the
// repository and fails on an operating-system header included anywhere else.
#include "core/testsupport/TestProgramPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Headers of the operating system (POSIX, Linux, Windows); compiler headers such as <x86intrin.h>
// and the standard C and C++ headers are allowed everywhere.
bool IsOperatingSystemHeader(const std::string &header) {
  static const char *const kPrefixes[] = {"sys/",  "linux/", "asm/", "bits/", "netinet/",
                                          "arpa/", "net/",   "X11/", "SDL",   "AL/"};
  static const char *const kNames[] = {
      "pthread.h", "unistd.h",   "fcntl.h",   "dlfcn.h",   "semaphore.h", "execinfo.h", "dirent.h",
      "sched.h",   "spawn.h",    "poll.h",    "netdb.h",   "termios.h",   "syslog.h",   "pwd.h",
      "grp.h",     "link.h",     "elf.h",     "mqueue.h",  "ucontext.h",  "libgen.h",   "glob.h",
      "fnmatch.h", "ifaddrs.h",  "windows.h", "Windows.h", "io.h",        "direct.h",   "malloc.h",
      "alloca.h",  "features.h", "cpuid.h",   "dbghelp.h", "wordexp.h",   "utime.h",    "aio.h"};
  for (const char *prefix : kPrefixes) {
    if (header.rfind(prefix, 0) == 0) {
      return true;
    }
  }
  for (const char *name : kNames) {
    if (header == name) {
      return true;
    }
  }
  return false;
}

// The header named by an include directive on the line, or empty.
std::string IncludedHeader(const std::string &line) {
  std::size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') {
    return {};
  }
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) {
    return {};
  }
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '<' && line[at] != '"')) {
    return {};
  }
  const std::size_t end = line.find(line[at] == '<' ? '>' : '"', at + 1);
  return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

bool IsSource(const fs::path &path) {
  static const char *const kExtensions[] = {".h",  ".hpp", ".hh",  ".cpp",
                                            ".cc", ".cxx", ".inl", ".c"};
  const std::string extension = path.extension().string();
  for (const char *known : kExtensions) {
    if (extension == known) {
      return true;
    }
  }
  return false;
}

TEST(OsHeaderBoundary, OnlyThePlatformLayerIncludesOperatingSystemHeaders) {
  const fs::path root =
      fs::weakly_canonical(Qelvane::TestSupport::PathFromTestProgram(QEL_SOURCE_DIR));
  ASSERT_TRUE(fs::is_directory(root / "core" / "platform"));
  const fs::path platform = fs::weakly_canonical(root / "core" / "platform");
  std::vector<std::string> offences;
  std::size_t scanned = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path &path = it->path();
    const std::string name = path.filename().string();
    if (it->is_directory()) {
      // Build trees, version control and the platform layer itself are not checked.
      const bool topLevel = path.parent_path() == root;
      if (name.empty() || name[0] == '.' || (topLevel && name.rfind("build", 0) == 0) ||
          fs::weakly_canonical(path) == platform) {
        it.disable_recursion_pending();
      }
      continue;
    }
    if (!it->is_regular_file() || !IsSource(path)) {
      continue;
    }
    ++scanned;
    std::ifstream file(path);
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
      ++number;
      if (IsOperatingSystemHeader(IncludedHeader(line))) {
        offences.push_back(fs::relative(path, root).string() + ":" + std::to_string(number) + ": " +
                           line);
      }
    }
  }
  EXPECT_GT(scanned, 0u);
  std::string report;
  for (const std::string &offence : offences) {
    report += "  " + offence + "\n";
  }
  EXPECT_TRUE(offences.empty()) << "operating-system headers outside core/platform:\n" << report;
}

TEST(OsHeaderBoundary, RecognisesIncludeDirectivesAndOperatingSystemHeaders) {
  EXPECT_EQ(IncludedHeader("#include <sys/mman.h>"), "sys/mman.h");
  EXPECT_EQ(IncludedHeader("  #  include \"unistd.h\" // why"), "unistd.h");
  EXPECT_EQ(IncludedHeader("// #include <unistd.h>"), "");
  EXPECT_EQ(IncludedHeader("#define X <unistd.h>"), "");
  for (const char *header : {"pthread.h", "unistd.h", "sys/mman.h", "fcntl.h", "dlfcn.h",
                             "semaphore.h", "linux/futex.h", "windows.h"}) {
    EXPECT_TRUE(IsOperatingSystemHeader(header)) << header;
  }
  for (const char *header : {"x86intrin.h", "atomic", "cstdio", "string.h", "stdint.h",
                             "core/platform/Thread.h", "gtest/gtest.h", "zlib.h"}) {
    EXPECT_FALSE(IsOperatingSystemHeader(header)) << header;
  }
}

} // namespace
