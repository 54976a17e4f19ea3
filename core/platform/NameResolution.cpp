#include "core/platform/NameResolution.h"

#include <netdb.h>
#include <sys/socket.h>

namespace Qelvane::Platform {

const int kSocketTypeStream = SOCK_STREAM;
const int kSocketTypeDatagram = SOCK_DGRAM;
const int kResolveNumericHostOnly = AI_NUMERICHOST;

int ResolveAddress(const char *host, const char *service, const AddressHints &hints,
                   addrinfo **list) {
  addrinfo system{};
  system.ai_flags = hints.Flags;
  system.ai_family = hints.Family;
  system.ai_socktype = hints.SocketType;
  system.ai_protocol = hints.Protocol;
  *list = nullptr;
  const int result = ::getaddrinfo(host, service, &system, list);
  if (result != 0) {
    *list = nullptr;
  }
  return result;
}

void FreeAddressList(addrinfo *list) {
  if (list != nullptr) {
    ::freeaddrinfo(list);
  }
}

std::string FirstAddressText(const addrinfo *list) {
  if (list == nullptr) {
    return {};
  }
  char text[NI_MAXHOST];
  if (::getnameinfo(list->ai_addr, list->ai_addrlen, text, sizeof text, nullptr, 0,
                    NI_NUMERICHOST) != 0) {
    return {};
  }
  return text;
}

} // namespace Qelvane::Platform
