#include "core/platform/store/StoreClient.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Qelvane::Platform::Store {

namespace {

// The interfaces this client offers, by the version texts the game asks for.
constexpr StoreInterface kInterfaces[] = {
    {"SteamUser016"},
    {"SteamFriends011"},
    {"SteamUtils005"},
    {"SteamMatchMaking009"},
    {"SteamMatchMakingServers002"},
    {"STEAMUSERSTATS_INTERFACE_VERSION010"},
    {"STEAMAPPS_INTERFACE_VERSION005"},
    {"SteamNetworking005"},
    {"STEAMREMOTESTORAGE_INTERFACE_VERSION006"},
    {"STEAMSCREENSHOTS_INTERFACE_VERSION001"},
    {"STEAMHTTP_INTERFACE_VERSION001"},
};

// The handles of the one local user and its pipe: any non-zero values serve.
constexpr std::int32_t kLocalUser = 1;
constexpr std::int32_t kLocalPipe = 1;

// Room for the minidump comment: the game's comment (build name, branch, revision, replay mode,
// build text) stays well below it.
constexpr std::size_t kCommentSize = 512;

std::atomic<bool> gSessionOpen{false};
std::atomic<int> gOverlayPosition{0};
char gComment[kCommentSize] = {};

bool IsSet(const char *variable) {
  const char *value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

} // namespace

bool InitSafe() {
  if (!IsRunning()) {
    return false;
  }
  gSessionOpen.store(true);
  return true;
}

void Shutdown() {
  gSessionOpen.store(false);
}

bool IsSessionOpen() {
  return gSessionOpen.load();
}

bool IsRunning() {
  return !IsSet(kUnreachableVariable);
}

std::int32_t GetUser() {
  return IsSessionOpen() ? kLocalUser : 0;
}

std::int32_t GetPipe() {
  return IsSessionOpen() ? kLocalPipe : 0;
}

const StoreInterface *GetInterface(std::int32_t user, std::int32_t pipe, const char *version) {
  if (!IsSessionOpen() || pipe != kLocalPipe || (user != 0 && user != kLocalUser) ||
      version == nullptr) {
    return nullptr;
  }
  const char *missing = std::getenv(kMissingInterfaceVariable);
  if (missing != nullptr && std::strcmp(missing, version) == 0) {
    return nullptr;
  }
  for (const StoreInterface &known : kInterfaces) {
    if (std::strcmp(known.version, version) == 0) {
      return &known;
    }
  }
  return nullptr;
}

void SetOverlayNotificationPosition(int position) {
  gOverlayPosition.store(position);
}

int GetOverlayNotificationPosition() {
  return gOverlayPosition.load();
}

void SetMiniDumpComment(const char *comment) {
  std::size_t length = comment != nullptr ? std::strlen(comment) : 0;
  length = length < kCommentSize - 1 ? length : kCommentSize - 1;
  if (length > 0) {
    std::memcpy(gComment, comment, length);
  }
  gComment[length] = '\0';
}

bool WriteMiniDump(std::uint32_t exceptionCode, std::uint32_t buildId, const char *besidePath) {
  char path[4096 + 8];
  if (besidePath == nullptr ||
      std::snprintf(path, sizeof(path), "%s.store", besidePath) >= static_cast<int>(sizeof(path))) {
    return false;
  }
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return false;
  }
  char text[kCommentSize + 128];
  const int length = std::snprintf(text, sizeof(text), "comment %s\ncode %08x\nbuild %u\n",
                                   gComment, exceptionCode, buildId);
  const bool written =
      length > 0 && write(descriptor, text, static_cast<std::size_t>(length)) == length;
  return close(descriptor) == 0 && written;
}

} // namespace Qelvane::Platform::Store
