// Only core/platform may speak to the operating system (its window system, SDL and EGL included);
// GL is an interface rather than a system call, yet its headers stay with the code that calls it:
// the GL contexts (core/platform/gl) and the GL back end (core3d/opengl). This test reads every
// source file of the repository and fails on a header included outside its place.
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
  static const char *const kPrefixes[] = {"sys/", "linux/", "asm/", "bits/", "netinet/", "arpa/",
                                          "net/", "X11/",   "SDL",  "AL/",   "EGL/",     "KHR/"};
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

// Headers of GL itself (SDL's GL header pulls them in too).
bool IsGlHeader(const std::string &header) {
  static const char *const kPrefixes[] = {"GL/", "GLES", "SDL_opengl"};
  for (const char *prefix : kPrefixes) {
    if (header.rfind(prefix, 0) == 0) {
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

// Whether the path lies in the folder (or is the folder).
bool IsUnder(const fs::path &path, const fs::path &folder) {
  const fs::path relative = fs::weakly_canonical(path).lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

TEST(OsHeaderBoundary, OnlyThePlatformLayerIncludesOperatingSystemHeaders) {
  const fs::path root =
      fs::weakly_canonical(Qelvane::TestSupport::PathFromTestProgram(QEL_SOURCE_DIR));
  ASSERT_TRUE(fs::is_directory(root / "core" / "platform"));
  const fs::path platform = fs::weakly_canonical(root / "core" / "platform");
  const fs::path glFolders[] = {fs::weakly_canonical(root / "core" / "platform" / "gl"),
                                fs::weakly_canonical(root / "core3d" / "opengl")};
  std::vector<std::string> offences;
  std::size_t scanned = 0;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path &path = it->path();
    const std::string name = path.filename().string();
    if (it->is_directory()) {
      // Build trees and version control are not checked.
      const bool topLevel = path.parent_path() == root;
      if (name.empty() || name[0] == '.' || (topLevel && name.rfind("build", 0) == 0)) {
        it.disable_recursion_pending();
      }
      continue;
    }
    if (!it->is_regular_file() || !IsSource(path)) {
      continue;
    }
    ++scanned;
    const bool inPlatform = IsUnder(path, platform);
    const bool inGl = IsUnder(path, glFolders[0]) || IsUnder(path, glFolders[1]);
    std::ifstream file(path);
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
      ++number;
      const std::string header = IncludedHeader(line);
      if ((IsGlHeader(header) && !inGl) || (IsOperatingSystemHeader(header) && !inPlatform)) {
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
  EXPECT_TRUE(offences.empty()) << "operating-system headers outside core/platform, or GL headers "
                                   "outside core/platform/gl and core3d/opengl:\n"
                                << report;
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
    EXPECT_FALSE(IsGlHeader(header)) << header;
  }
  for (const char *header : {"SDL.h", "SDL_syswm.h", "EGL/egl.h", "KHR/khrplatform.h"}) {
    EXPECT_TRUE(IsOperatingSystemHeader(header)) << header;
    EXPECT_FALSE(IsGlHeader(header)) << header;
  }
  for (const char *header : {"GL/glcorearb.h", "GL/gl.h", "GLES3/gl3.h", "SDL_opengl.h"}) {
    EXPECT_TRUE(IsGlHeader(header)) << header;
  }
}

} // namespace
