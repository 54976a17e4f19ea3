#include "core/platform/CrashHelper.h"

#include "core/platform/CrashSignals.h"
#include "core/platform/MessageBoxPresenter.h"
#include "core/platform/StackTrace.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace Qelvane::Platform {

namespace {

enum : std::uint32_t {
  kRequestSymbols = 1, // payload: the return addresses, 64 bits each
  kRequestBox = 2,     // payload: the caption's then the text's UTF-16 units
};

struct TCrashHelperRequest {
  std::uint32_t Kind;
  std::uint32_t ProcessId;
  std::uint32_t Count; // addresses
  std::uint32_t Buttons;
  std::uint32_t CaptionUnits;
  std::uint32_t TextUnits;
};

// Room of one request: the report's box text holds at most 16640 bytes, so as many UTF-16 units,
// and a report walks at most a few dozen frames.
constexpr std::size_t kRequestRoom = 256 * 1024;
// Longest function name the helper answers: names of templates run to thousands of characters,
// and the whole report has room for 16 KiB.
constexpr std::size_t kNameRoom = 1024;
// The signals a fault ends a process with; the helper takes their default action, not the
// handlers of the process it was forked from.
constexpr int kHelperDefaultActionSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
// The helper's name in the process list.
constexpr const char *kHelperName = "qelvane-crash";

int gHelperSocket = -1;
pid_t gHelperProcess = 0;
bool gHelperStartTried = false;

// ---- In the helper ----------------------------------------------------------------------------

// The name as written in the source, on one line and at most kNameRoom bytes.
std::string ReadableName(const char *linked) {
  int status = 0;
  char *demangled = abi::__cxa_demangle(linked, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : linked;
  std::free(demangled);
  for (char &c : name) {
    c = c == '\t' || c == '\n' ? ' ' : c;
  }
  if (name.size() > kNameRoom) {
    name.resize(kNameRoom);
  }
  return name;
}

// The path without "." and ".." steps; a path relative to the build folder (which lies in the
// source tree, where the compiler was called) loses the steps that climb out of it, so that it
// reads from the source tree's root.
std::string PlainSourcePath(const char *file) {
  std::string path = std::filesystem::path(file).lexically_normal().generic_string();
  while (path.rfind("../", 0) == 0) {
    path.erase(0, 3);
  }
  for (char &c : path) {
    c = c == '\t' || c == '\n' ? ' ' : c;
  }
  return path;
}

// One line per address: "<name>\t<file>\t<line>\n".
void AnswerSymbols(const TCrashHelperRequest &request, const char *payload, std::size_t size,
                   int reply) {
  const std::size_t count = std::min<std::size_t>(request.Count, size / sizeof(std::uint64_t));
  const SymbolTable table(request.ProcessId);
  std::string answer;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t address = 0;
    std::memcpy(&address, payload + i * sizeof(address), sizeof(address));
    const void *returnAddress = reinterpret_cast<const void *>(address);
    std::string name;
    std::string file;
    int line = 0;
    if (table.FindName(returnAddress, name)) {
      name = ReadableName(name.c_str());
    }
    if (table.FindLine(returnAddress, file, line)) {
      file = PlainSourcePath(file.c_str());
    } else {
      line = 0;
    }
    answer += name + "\t" + file + "\t" + std::to_string(line) + "\n";
  }
  WriteToDescriptor(reply, answer.data(), answer.size());
}

void AnswerBox(const TCrashHelperRequest &request, const char *payload, std::size_t size,
               int reply) {
  const std::size_t units = size / sizeof(char16_t);
  const std::size_t captionUnits = std::min<std::size_t>(request.CaptionUnits, units);
  const std::size_t textUnits = std::min<std::size_t>(request.TextUnits, units - captionUnits);
  std::u16string all(units, u'\0');
  std::memcpy(all.data(), payload, units * sizeof(char16_t));
  int answer = kCrashBoxNotShown;
  if (HasMessageBoxPresenter()) {
    MessageBoxRequest box;
    box.caption = all.substr(0, captionUnits);
    box.text = all.substr(captionUnits, textUnits);
    box.buttons = request.Buttons;
    answer = PresentMessageBox(box);
  }
  const std::string line = std::to_string(answer) + "\n";
  WriteToDescriptor(reply, line.data(), line.size());
}

// The descriptor that came with a request, or -1.
int TakeReplyDescriptor(msghdr &message) {
  for (cmsghdr *control = CMSG_FIRSTHDR(&message); control != nullptr;
       control = CMSG_NXTHDR(&message, control)) {
    if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SCM_RIGHTS) {
      int descriptor = -1;
      std::memcpy(&descriptor, CMSG_DATA(control), sizeof(descriptor));
      return descriptor;
    }
  }
  return -1;
}

[[noreturn]] void ServeCrashRequests(int socket, pid_t parent) {
  // Ends with the process that started it, however that one ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) {
    _exit(0);
  }
  prctl(PR_SET_NAME, kHelperName);
  // The terminal's interrupt reaches the whole process group: the helper stays for the report.
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  for (int fault : kHelperDefaultActionSignals) {
    signal(fault, SIG_DFL);
  }
  // Only the standard streams and the request socket stay open.
  if (socket != 3 && dup2(socket, 3) == 3) {
    socket = 3;
  }
  close_range(4, ~0u, 0);

  std::vector<char> buffer(sizeof(TCrashHelperRequest) + kRequestRoom);
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  for (;;) {
    iovec part{buffer.data(), buffer.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    const ssize_t got = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      _exit(0); // every process that could ask has ended
    }
    const int reply = TakeReplyDescriptor(message);
    if (reply < 0) {
      continue;
    }
    if (static_cast<std::size_t>(got) >= sizeof(TCrashHelperRequest)) {
      TCrashHelperRequest request;
      std::memcpy(&request, buffer.data(), sizeof(request));
      const char *payload = buffer.data() + sizeof(request);
      const std::size_t size = static_cast<std::size_t>(got) - sizeof(request);
      if (request.Kind == kRequestSymbols) {
        AnswerSymbols(request, payload, size, reply);
      } else if (request.Kind == kRequestBox) {
        AnswerBox(request, payload, size, reply);
      }
    }
    close(reply);
  }
}

// ---- In the process that asks (signal-safe) ---------------------------------------------------

std::int64_t MonotonicMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sends the request with the descriptor the answer goes to, and reads the answer into room until
// the helper closes it (or the time is out: -1 waits as long as it takes). Returns the bytes read,
// -1 when the request could not be sent.
ssize_t AskCrashHelper(const TCrashHelperRequest &request, const iovec *payload, int payloadParts,
                       char *room, std::size_t roomSize, int timeoutMilliseconds) {
  if (gHelperSocket < 0) {
    return -1;
  }
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) {
    return -1;
  }
  iovec parts[3];
  parts[0] = iovec{const_cast<TCrashHelperRequest *>(&request), sizeof(request)};
  for (int i = 0; i < payloadParts; ++i) {
    parts[1 + i] = payload[i];
  }
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = static_cast<std::size_t>(1 + payloadParts);
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  cmsghdr *descriptor = CMSG_FIRSTHDR(&message);
  descriptor->cmsg_level = SOL_SOCKET;
  descriptor->cmsg_type = SCM_RIGHTS;
  descriptor->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(descriptor), &answer[1], sizeof(int));
  ssize_t sent;
  do {
    sent = sendmsg(gHelperSocket, &message, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  close(answer[1]);
  if (sent < 0) {
    close(answer[0]);
    return -1;
  }
  const std::int64_t deadline = MonotonicMilliseconds() + timeoutMilliseconds;
  std::size_t got = 0;
  for (;;) {
    int wait = -1;
    if (timeoutMilliseconds >= 0) {
      const std::int64_t left = deadline - MonotonicMilliseconds();
      if (left <= 0) {
        break;
      }
      wait = static_cast<int>(left);
    }
    pollfd ready{answer[0], POLLIN, 0};
    const int polled = poll(&ready, 1, wait);
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      break;
    }
    const ssize_t read = got < roomSize ? ::read(answer[0], room + got, roomSize - got) : 0;
    if (read < 0 && errno == EINTR) {
      continue;
    }
    if (read <= 0) {
      break; // the whole answer, or the room is full
    }
    got += static_cast<std::size_t>(read);
  }
  close(answer[0]);
  return static_cast<ssize_t>(got);
}

// Reads the decimal number at text, moving past it.
int ReadNumber(const char *&text, const char *end) {
  bool negative = false;
  if (text < end && *text == '-') {
    negative = true;
    ++text;
  }
  int value = 0;
  while (text < end && *text >= '0' && *text <= '9') {
    value = value * 10 + (*text - '0');
    ++text;
  }
  return negative ? -value : value;
}

} // namespace

bool StartCrashHelper() {
  if (gHelperStartTried) {
    return gHelperSocket >= 0;
  }
  gHelperStartTried = true;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
    return false;
  }
  const pid_t parent = getpid();
  const pid_t helper = fork();
  if (helper == 0) {
    close(ends[0]);
    ServeCrashRequests(ends[1], parent);
  }
  close(ends[1]);
  if (helper < 0) {
    close(ends[0]);
    return false;
  }
  gHelperSocket = ends[0];
  gHelperProcess = helper;
  return true;
}

std::uint32_t GetCrashHelperProcessId() {
  return static_cast<std::uint32_t>(gHelperProcess);
}

bool LookUpCrashSymbols(void *const *returnAddresses, std::uint32_t count,
                        CrashFrameSymbol *symbols, char *room, std::size_t roomSize,
                        int timeoutMilliseconds) {
  for (std::uint32_t i = 0; i < count; ++i) {
    symbols[i] = CrashFrameSymbol{};
  }
  // Room of the largest report, on no stack: an overflowed thread's handler has little.
  static std::uint64_t addresses[256];
  count = count < std::size(addresses) ? count : static_cast<std::uint32_t>(std::size(addresses));
  for (std::uint32_t i = 0; i < count; ++i) {
    addresses[i] = reinterpret_cast<std::uintptr_t>(returnAddresses[i]);
  }
  TCrashHelperRequest request{
      kRequestSymbols, static_cast<std::uint32_t>(getpid()), count, 0, 0, 0};
  const iovec payload{addresses, count * sizeof(std::uint64_t)};
  if (roomSize == 0) {
    return false;
  }
  const ssize_t got = AskCrashHelper(request, &payload, 1, room, roomSize - 1, timeoutMilliseconds);
  if (got <= 0) {
    return false;
  }
  room[got] = '\0';
  // In place: each field ends with a zero where its separator was; a line cut by the room's end
  // is left out.
  char *line = room;
  char *const end = room + got;
  for (std::uint32_t i = 0; i < count && line < end; ++i) {
    char *newLine =
        static_cast<char *>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
    if (newLine == nullptr) {
      break;
    }
    char *tab =
        static_cast<char *>(std::memchr(line, '\t', static_cast<std::size_t>(newLine - line)));
    char *secondTab = tab != nullptr
                          ? static_cast<char *>(std::memchr(
                                tab + 1, '\t', static_cast<std::size_t>(newLine - tab - 1)))
                          : nullptr;
    if (secondTab != nullptr) {
      *tab = '\0';
      *secondTab = '\0';
      *newLine = '\0';
      const char *number = secondTab + 1;
      symbols[i].name = line;
      symbols[i].file = tab + 1;
      symbols[i].line = ReadNumber(number, newLine);
    }
    line = newLine + 1;
  }
  return true;
}

int PresentBoxInCrashHelper(const char16_t *caption, std::size_t captionUnits, const char16_t *text,
                            std::size_t textUnits, std::uint32_t buttons) {
  constexpr std::size_t kMostUnits = kRequestRoom / sizeof(char16_t);
  captionUnits = captionUnits < kMostUnits ? captionUnits : kMostUnits;
  textUnits = textUnits < kMostUnits - captionUnits ? textUnits : kMostUnits - captionUnits;
  TCrashHelperRequest request{
      kRequestBox, static_cast<std::uint32_t>(getpid()),     0,
      buttons,     static_cast<std::uint32_t>(captionUnits), static_cast<std::uint32_t>(textUnits)};
  const iovec payload[2] = {{const_cast<char16_t *>(caption), captionUnits * sizeof(char16_t)},
                            {const_cast<char16_t *>(text), textUnits * sizeof(char16_t)}};
  char answer[32];
  const ssize_t got = AskCrashHelper(request, payload, 2, answer, sizeof(answer), -1);
  if (got <= 0) {
    return kCrashBoxNoHelper;
  }
  const char *at = answer;
  return ReadNumber(at, answer + got);
}

} // namespace Qelvane::Platform
