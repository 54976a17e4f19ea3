// Host-name resolution through the system resolver (getaddrinfo): a blocking call, which the
// online client makes on a worker thread. The address list it returns is the system's own record
// list; whoever receives it frees it with FreeAddressList.
#pragma once

#include <cstdint>
#include <string>

struct addrinfo;

namespace Qelvane::Platform {

// The system's socket types and resolver flags, as hints carry them.
extern const int kSocketTypeStream;
extern const int kSocketTypeDatagram;
// Resolve numeric addresses only: never asks a name server.
extern const int kResolveNumericHostOnly;

// What the caller wants of the resolved addresses (0: anything).
struct AddressHints {
  int Flags = 0;
  int Family = 0;
  int SocketType = 0;
  int Protocol = 0;
};

// Resolves the host and the service (port text): 0 with the list stored, or the resolver's error
// code with the list null. Blocks while the resolver works.
int ResolveAddress(const char *host, const char *service, const AddressHints &hints,
                   addrinfo **list);
// Frees a list ResolveAddress gave; null does nothing.
void FreeAddressList(addrinfo *list);
// The numeric text of the first address of the list ("127.0.0.1"), empty when there is none.
std::string FirstAddressText(const addrinfo *list);

} // namespace Qelvane::Platform
