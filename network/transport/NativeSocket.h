// A non-blocking TCP socket read through a buffer of its own: the packet helper asks whether a
// whole header or body has arrived, and the socket reads ahead into its buffer until it has, so a
// frame is never taken in pieces. Sends keep what the system did not take and send it, in order,
// when the socket can write again, so a full send buffer never cuts a frame.
#pragma once

#include "network/transport/SocketInterface.h"

#include "core/runtime/Vector.h"

#include <cstdint>

namespace Qelvane::Network {

class TNativeSocket final : public IStreamInterface {
public:
  // The largest read request: a whole packet of the online client's helpers.
  static constexpr std::uint32_t kReceiveBufferSize = 4096;

  // Takes the socket (already non-blocking) and announces itself to the manager (may be null).
  TNativeSocket(Platform::SocketHandle socket, TSocketInterfaceManager *manager);

  // Tells the manager, closes the socket and drops buffered and unsent bytes.
  void Close() override;
  bool IsInvalid() const override { return Socket.Get() == Platform::kInvalidSocket; }
  Platform::SocketHandle GetSocket() const override { return Socket.Get(); }

  // Reads ahead until size bytes are buffered: kReceiveReady when they are, kReceiveNotYet when
  // the socket would block first, kReceiveBroken (logged, buffer emptied) when the peer closed
  // before they came or the receive failed. A size of 0 is always ready.
  std::int32_t CheckIfProblemDuringReceiving(std::uint32_t size) override;
  // Reads ahead as above when fewer than size bytes are buffered, then moves the smaller of size
  // and the buffered count to destination; 0 when the connection broke.
  std::uint32_t Receive(void *destination, std::uint32_t size) override;
  // Sends the bytes after any still unsent; what the system does not take now is kept and sent
  // when the socket can write. False only on a real error (logged), and from then on.
  bool Send(const void *bytes, std::uint32_t size) override;
  // Sends what earlier sends left; true when nothing failed (bytes may still wait).
  bool FlushPendingSend();

  // Bytes received and not handed out yet.
  std::uint32_t GetBufferedSize() const { return Buffered; }
  // Bytes given to Send and not taken by the system yet.
  std::uint32_t GetPendingSendSize() const { return Unsent.size() - UnsentStart; }

private:
  enum class TReadAhead { Enough, WouldBlock, Closed, Failed };
  TReadAhead ReadAhead(std::uint32_t size, int &error);
  // Logs why the connection broke and empties the buffer.
  void ReportBroken(TReadAhead outcome, int error);
  void ReportSendFailure(int error);

  std::uint8_t ReceiveBuffer[kReceiveBufferSize];
  std::uint32_t Buffered = 0;
  TManagedSocketHandle Socket;
  // Bytes of earlier sends not taken by the system, from UnsentStart on.
  evector<std::uint8_t> Unsent;
  std::uint32_t UnsentStart = 0;
  bool SendFailed = false;
};

} // namespace Qelvane::Network
