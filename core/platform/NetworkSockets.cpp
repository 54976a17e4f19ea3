#include "core/platform/NetworkSockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Qelvane::Platform {

const int kAddressFamilyIPv4 = AF_INET;
const int kAddressFamilyIPv6 = AF_INET6;

namespace {

// Pending connections a loopback listener keeps before accepting them.
constexpr int kLoopbackBacklog = 16;

sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binds the socket to 127.0.0.1 at a port the system chooses and reads that port back.
int BindToLoopback(SocketHandle socket, std::uint16_t &port) {
  sockaddr_in address = LoopbackAddress(0);
  if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
    return errno;
  }
  socklen_t length = sizeof address;
  if (::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
    return errno;
  }
  port = ntohs(address.sin_port);
  return 0;
}

} // namespace

bool SetSocketNonBlocking(SocketHandle socket, int &error) {
  const int flags = ::fcntl(socket, F_GETFL, 0);
  if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0) {
    error = errno;
    return false;
  }
  return true;
}

void CloseSocket(SocketHandle socket) {
  if (socket >= 0) {
    ::close(socket);
  }
}

std::int64_t SendOnSocket(SocketHandle socket, const void *bytes, std::size_t size, int &error) {
  ssize_t sent;
  do {
    sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    error = errno;
  }
  return sent;
}

std::int64_t ReceiveOnSocket(SocketHandle socket, void *destination, std::size_t size, int &error) {
  ssize_t received;
  do {
    received = ::recv(socket, destination, size, 0);
  } while (received < 0 && errno == EINTR);
  if (received < 0) {
    error = errno;
  }
  return received;
}

std::int64_t ReceiveFromSocket(SocketHandle socket, void *destination, std::size_t size,
                               void *sourceAddress, std::uint32_t *addressLength, int &error) {
  socklen_t length = addressLength != nullptr ? *addressLength : 0;
  const ssize_t received =
      ::recvfrom(socket, destination, size, 0, static_cast<sockaddr *>(sourceAddress),
                 sourceAddress != nullptr ? &length : nullptr);
  if (received < 0) {
    error = errno;
  } else if (addressLength != nullptr) {
    *addressLength = length;
  }
  return received;
}

std::int64_t SendToSocket(SocketHandle socket, const void *bytes, std::size_t size,
                          const void *destinationAddress, std::uint32_t addressLength, int &error) {
  const ssize_t sent = ::sendto(socket, bytes, size, MSG_NOSIGNAL,
                                static_cast<const sockaddr *>(destinationAddress), addressLength);
  if (sent < 0) {
    error = errno;
  }
  return sent;
}

bool IsWouldBlockError(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

std::string ResolverErrorText(int code) {
  return ::gai_strerror(code);
}

bool AddressToNumericText(int family, const void *address, char *buffer, std::size_t size) {
  if (family != AF_INET && family != AF_INET6) {
    return false;
  }
  return ::inet_ntop(family, address, buffer, static_cast<socklen_t>(size)) != nullptr;
}

int ListenOnLoopback(SocketHandle &listener, std::uint16_t &port) {
  listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) {
    return errno;
  }
  int error = BindToLoopback(listener, port);
  if (error == 0 && ::listen(listener, kLoopbackBacklog) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::close(listener);
    listener = kInvalidSocket;
  }
  return error;
}

int ConnectToLoopback(std::uint16_t port, SocketHandle &connection) {
  connection = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connection < 0) {
    return errno;
  }
  const sockaddr_in address = LoopbackAddress(port);
  int result;
  do {
    result = ::connect(connection, reinterpret_cast<const sockaddr *>(&address), sizeof address);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(connection);
    connection = kInvalidSocket;
    return error;
  }
  return 0;
}

int AcceptConnection(SocketHandle listener, SocketHandle &connection) {
  do {
    connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  } while (connection < 0 && errno == EINTR);
  return connection < 0 ? errno : 0;
}

int BindDatagramOnLoopback(SocketHandle &socket, std::uint16_t &port) {
  socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0) {
    return errno;
  }
  const int error = BindToLoopback(socket, port);
  if (error != 0) {
    ::close(socket);
    socket = kInvalidSocket;
  }
  return error;
}

std::uint32_t LoopbackAddressRecord(std::uint16_t port, void *record, std::size_t size) {
  const sockaddr_in address = LoopbackAddress(port);
  if (size < sizeof address) {
    return 0;
  }
  std::memcpy(record, &address, sizeof address);
  return sizeof address;
}

int SetSocketBufferSizes(SocketHandle socket, int sendBytes, int receiveBytes) {
  if (sendBytes > 0 &&
      ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBytes, sizeof sendBytes) != 0) {
    return errno;
  }
  if (receiveBytes > 0 &&
      ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes) != 0) {
    return errno;
  }
  return 0;
}

} // namespace Qelvane::Platform
