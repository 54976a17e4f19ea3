#include "core/platform/StackTrace.h"

#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Qelvane::Platform {

namespace {

// A return address points after the call; one byte back lies inside the call instruction, which
// belongs to the calling function and to the source line of the call.
Dwarf_Addr CallSiteOf(const void *returnAddress) {
  return static_cast<Dwarf_Addr>(reinterpret_cast<std::uintptr_t>(returnAddress)) - 1;
}

char *g_DebugInfoPath = nullptr;

const Dwfl_Callbacks g_Callbacks = {
    dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo,
    nullptr,
    &g_DebugInfoPath,
};

int ReportModule(Dwfl_Module *, void **, const char *name, Dwarf_Addr, void *context) {
  // Modules of a live process are reported under their file path.
  const char *path = name ? name : "";
  const char *slash = std::strrchr(path, '/');
  const auto &callback =
      *static_cast<const std::function<void(const char *, const char *)> *>(context);
  callback(path, slash ? slash + 1 : path);
  return DWARF_CB_OK;
}

// The symbol reader parses a module's line tables on its first look-up with large arrays on the
// stack; engine workers run on stacks of 128 KiB, which that first parse overruns.
constexpr std::size_t kSymbolReaderStackRoom = 1024 * 1024;
constexpr std::size_t kSymbolReaderStackSize = 8 * 1024 * 1024;

// Bytes left below the caller on its own stack; all of it when the stack's extent is unknown.
std::size_t StackRoomLeft() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) {
    return SIZE_MAX;
  }
  void *base = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &base, &size) == 0;
  pthread_attr_destroy(&attributes);
  const auto here = reinterpret_cast<std::uintptr_t>(&attributes);
  const auto low = reinterpret_cast<std::uintptr_t>(base);
  return known && here > low ? here - low : SIZE_MAX;
}

void *RunTask(void *task) {
  (*static_cast<const std::function<void()> *>(task))();
  return nullptr;
}

// Runs a look-up of the symbol reader where its stack needs fit: on the caller's stack when it has
// the room, otherwise on a helper thread with a roomy stack that the caller waits for.
void RunWithSymbolReaderStack(const std::function<void()> &task) {
  if (StackRoomLeft() >= kSymbolReaderStackRoom) {
    task();
    return;
  }
  pthread_attr_t attributes;
  pthread_t helper;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    started = pthread_attr_setstacksize(&attributes, kSymbolReaderStackSize) == 0 &&
              pthread_create(&helper, &attributes, RunTask,
                             const_cast<std::function<void()> *>(&task)) == 0;
    pthread_attr_destroy(&attributes);
  }
  if (!started) {
    task();
    return;
  }
  pthread_join(helper, nullptr);
}

} // namespace

__attribute__((noinline)) std::uint32_t
CaptureStackBackTrace(std::uint32_t skip, std::uint32_t maximum, void **frames) {
  if (maximum == 0) {
    return 0;
  }
  // The back-trace starts inside this function, behind any frames an interposed back-trace (a
  // sanitizer's) adds; the caller's frame is the one holding the return address into it.
  constexpr std::uint32_t kOwnFramesRoom = 8;
  void *const intoCaller = __builtin_return_address(0);
  std::vector<void *> all(static_cast<std::size_t>(kOwnFramesRoom) + skip + maximum);
  const int taken = backtrace(all.data(), static_cast<int>(all.size()));
  std::uint32_t first = 1;
  for (int i = 0; i < taken && i < static_cast<int>(kOwnFramesRoom); ++i) {
    if (all[static_cast<std::size_t>(i)] == intoCaller) {
      first = static_cast<std::uint32_t>(i);
      break;
    }
  }
  first += skip;
  if (taken <= static_cast<int>(first)) {
    return 0;
  }
  std::uint32_t count = static_cast<std::uint32_t>(taken) - first;
  count = count > maximum ? maximum : count;
  for (std::uint32_t i = 0; i < count; ++i) {
    frames[i] = all[first + i];
  }
  return count;
}

SymbolTable::SymbolTable() : SymbolTable(static_cast<std::uint32_t>(getpid())) {}

SymbolTable::SymbolTable(std::uint32_t processId) {
  RunWithSymbolReaderStack([this, processId] { Open(processId); });
}

void SymbolTable::Open(std::uint32_t processId) {
  Dwfl *session = dwfl_begin(&g_Callbacks);
  if (session == nullptr) {
    return;
  }
  if (dwfl_linux_proc_report(session, static_cast<pid_t>(processId)) != 0 ||
      dwfl_report_end(session, nullptr, nullptr) != 0) {
    dwfl_end(session);
    return;
  }
  session_ = session;
}

SymbolTable::~SymbolTable() {
  if (session_ != nullptr) {
    dwfl_end(static_cast<Dwfl *>(session_));
  }
}

std::uint32_t SymbolTable::ForEachModule(
    const std::function<void(const char *path, const char *name)> &callback) const {
  if (session_ == nullptr) {
    return 0;
  }
  std::uint32_t count = 0;
  const std::function<void(const char *, const char *)> counting = [&](const char *path,
                                                                       const char *name) {
    ++count;
    callback(path, name);
  };
  dwfl_getmodules(static_cast<Dwfl *>(session_), ReportModule,
                  const_cast<std::function<void(const char *, const char *)> *>(&counting), 0);
  return count;
}

bool SymbolTable::FindName(const void *returnAddress, std::string &name) const {
  const char *symbol = nullptr;
  RunWithSymbolReaderStack([&] { symbol = FindNameText(returnAddress); });
  if (symbol == nullptr) {
    return false;
  }
  name = symbol;
  return true;
}

const char *SymbolTable::FindNameText(const void *returnAddress) const {
  const Dwarf_Addr address = CallSiteOf(returnAddress);
  if (session_ != nullptr) {
    Dwfl_Module *module = dwfl_addrmodule(static_cast<Dwfl *>(session_), address);
    const char *symbol = module ? dwfl_module_addrname(module, address) : nullptr;
    if (symbol != nullptr) {
      return symbol;
    }
  }
  Dl_info info;
  if (dladdr(reinterpret_cast<const void *>(address), &info) != 0 && info.dli_sname != nullptr) {
    return info.dli_sname;
  }
  return nullptr;
}

bool SymbolTable::FindLine(const void *returnAddress, std::string &file, int &line) const {
  const char *source = nullptr;
  bool found = false;
  RunWithSymbolReaderStack([&] { found = FindLineText(returnAddress, source, line); });
  if (!found) {
    return false;
  }
  file = source;
  return true;
}

bool SymbolTable::FindLineText(const void *returnAddress, const char *&file, int &line) const {
  if (session_ == nullptr) {
    return false;
  }
  const Dwarf_Addr address = CallSiteOf(returnAddress);
  Dwfl_Module *module = dwfl_addrmodule(static_cast<Dwfl *>(session_), address);
  Dwfl_Line *lineRecord = module ? dwfl_module_getsrc(module, address) : nullptr;
  if (lineRecord == nullptr) {
    return false;
  }
  int lineNumber = 0;
  const char *source = dwfl_lineinfo(lineRecord, nullptr, &lineNumber, nullptr, nullptr, nullptr);
  if (source == nullptr) {
    return false;
  }
  file = source;
  line = lineNumber;
  return true;
}

} // namespace Qelvane::Platform
