#include "core/platform/SocketPair.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace Qelvane::Platform {

SocketEnd::~SocketEnd() {
  Close();
}

SocketEnd::SocketEnd(SocketEnd &&other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)) {}

SocketEnd &SocketEnd::operator=(SocketEnd &&other) noexcept {
  if (this != &other) {
    Close();
    Descriptor = std::exchange(other.Descriptor, -1);
  }
  return *this;
}

void SocketEnd::Close() {
  if (Descriptor >= 0) {
    ::close(Descriptor);
    Descriptor = -1;
  }
}

int SocketEnd::SendAll(const void *data, std::uint32_t size) {
  if (Descriptor < 0) {
    return EBADF;
  }
  const char *bytes = static_cast<const char *>(data);
  while (size > 0) {
    // MSG_NOSIGNAL: a closed peer answers EPIPE instead of killing the process.
    const ssize_t sent = ::send(Descriptor, bytes, size, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    bytes += sent;
    size -= static_cast<std::uint32_t>(sent);
  }
  return 0;
}

std::int32_t SocketEnd::Receive(void *data, std::uint32_t capacity,
                                std::uint32_t waitMilliseconds) {
  if (Descriptor < 0 || capacity == 0) {
    return -1;
  }
  pollfd request{Descriptor, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&request, 1, static_cast<int>(waitMilliseconds));
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) {
    return -1;
  }
  if (ready == 0) {
    return 0;
  }
  ssize_t received = 0;
  do {
    received = ::recv(Descriptor, data, capacity, MSG_DONTWAIT);
  } while (received < 0 && errno == EINTR);
  if (received < 0) {
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
  return received == 0 ? -1 : static_cast<std::int32_t>(received);
}

int CreateSocketPair(SocketEnd &first, SocketEnd &second) {
  int descriptors[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, descriptors) != 0) {
    return errno;
  }
  first = SocketEnd(descriptors[0]);
  second = SocketEnd(descriptors[1]);
  return 0;
}

} // namespace Qelvane::Platform
