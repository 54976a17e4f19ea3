// A connected pair of local stream sockets: the link between two processes of one machine that
// play a battle together (the headless runner's two-peer mode), and between two ends of a test.
// Each end is a byte stream; messages are framed by their users. Ends are movable, closed on
// destruction, and survive a fork (each process then closes the end it does not use).
#pragma once

#include <cstdint>

namespace Qelvane::Platform {

class SocketEnd {
public:
  SocketEnd() = default;
  explicit SocketEnd(int descriptor) : Descriptor(descriptor) {}
  ~SocketEnd();
  SocketEnd(SocketEnd &&other) noexcept;
  SocketEnd &operator=(SocketEnd &&other) noexcept;
  SocketEnd(const SocketEnd &) = delete;
  SocketEnd &operator=(const SocketEnd &) = delete;

  bool IsOpen() const { return Descriptor >= 0; }
  // Closes the end; the other end then reads the end of the stream.
  void Close();
  // Writes every byte, waiting while the other end's buffer is full; 0 or an errno value (EPIPE
  // when the other end is closed).
  int SendAll(const void *data, std::uint32_t size);
  // Reads what is there, at most capacity bytes, waiting at most the milliseconds for something
  // to arrive (0: no wait). Answers the count read, 0 when nothing arrived in time, -1 at the end
  // of the stream or on an error.
  std::int32_t Receive(void *data, std::uint32_t capacity, std::uint32_t waitMilliseconds);
  // The descriptor, for handing to a child process; -1 when closed.
  int GetDescriptor() const { return Descriptor; }
  // Gives the descriptor up to a new owner, which closes it; the end is closed afterwards.
  int Release() {
    const int descriptor = Descriptor;
    Descriptor = -1;
    return descriptor;
  }

private:
  int Descriptor = -1;
};

// Creates a connected pair; 0 or an errno value (the ends stay closed then).
int CreateSocketPair(SocketEnd &first, SocketEnd &second);

} // namespace Qelvane::Platform
