// The thin socket calls of the online client's transport layer: non-blocking stream and datagram
// sockets over BSD sockets, their error codes and texts, and numeric address texts. Sends never
// raise SIGPIPE (a closed peer answers an error instead), and every call hands back the error code
// of its own failure, so that logging in between cannot change it. The loopback helpers connect
// two ends on this machine, for local links and for tests that need a real TCP connection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Qelvane::Platform {

// A socket of the operating system; -1 when there is none.
using SocketHandle = int;
inline constexpr SocketHandle kInvalidSocket = -1;

// The system's address families, as address records carry them.
extern const int kAddressFamilyIPv4;
extern const int kAddressFamilyIPv6;

// Switches the socket to non-blocking mode; false (error set) on failure.
bool SetSocketNonBlocking(SocketHandle socket, int &error);
// Releases the socket; -1 does nothing.
void CloseSocket(SocketHandle socket);

// One send of at most size bytes: the count the system took, or -1 with the error set.
std::int64_t SendOnSocket(SocketHandle socket, const void *bytes, std::size_t size, int &error);
// One receive of at most size bytes: the count received, 0 when the peer closed, -1 with the error
// set.
std::int64_t ReceiveOnSocket(SocketHandle socket, void *destination, std::size_t size, int &error);
// One datagram received, its sender's address record stored (the length in and out, in bytes);
// the count, or -1 with the error set.
std::int64_t ReceiveFromSocket(SocketHandle socket, void *destination, std::size_t size,
                               void *sourceAddress, std::uint32_t *addressLength, int &error);
// One datagram sent to the address record; the count, or -1 with the error set.
std::int64_t SendToSocket(SocketHandle socket, const void *bytes, std::size_t size,
                          const void *destinationAddress, std::uint32_t addressLength, int &error);

// True for the error of a non-blocking call that would have had to wait.
bool IsWouldBlockError(int error);
// The resolver's text for a name look-up error code.
std::string ResolverErrorText(int code);
// Writes the numeric text of a 4-byte IPv4 or 16-byte IPv6 address (family as above) into the
// buffer; false for another family or a buffer too small.
bool AddressToNumericText(int family, const void *address, char *buffer, std::size_t size);

// A TCP socket listening on 127.0.0.1 at a port the system chose; 0 or an errno value.
int ListenOnLoopback(SocketHandle &listener, std::uint16_t &port);
// A TCP connection to 127.0.0.1 at the port (blocking connect); 0 or an errno value.
int ConnectToLoopback(std::uint16_t port, SocketHandle &connection);
// The next connection of a listening socket (waits for it); 0 or an errno value.
int AcceptConnection(SocketHandle listener, SocketHandle &connection);
// A UDP socket bound to 127.0.0.1 at a port the system chose; 0 or an errno value.
int BindDatagramOnLoopback(SocketHandle &socket, std::uint16_t &port);
// The address record of 127.0.0.1 at the port, written into record (at least 16 bytes); its
// length.
std::uint32_t LoopbackAddressRecord(std::uint16_t port, void *record, std::size_t size);
// Asks the system for send and receive buffers of about these sizes (0 leaves one as it is);
// 0 or an errno value.
int SetSocketBufferSizes(SocketHandle socket, int sendBytes, int receiveBytes);

} // namespace Qelvane::Platform
