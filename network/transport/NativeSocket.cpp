#include "network/transport/NativeSocket.h"

#include "network/transport/NetworkHooks.h"
#include "network/transport/SocketTexts.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Qelvane::Network {

TNativeSocket::TNativeSocket(Platform::SocketHandle socket, TSocketInterfaceManager *manager)
    : Socket(socket, manager) {
  Socket.Announce(*this);
}

void TNativeSocket::Close() {
  if (!Socket.Close(*this)) {
    return;
  }
  Buffered = 0;
  Unsent.Clear();
  UnsentStart = 0;
}

TNativeSocket::TReadAhead TNativeSocket::ReadAhead(std::uint32_t size, int &error) {
  while (Buffered < size) {
    const std::int64_t received =
        Platform::ReceiveOnSocket(Socket.Get(), ReceiveBuffer + Buffered, size - Buffered, error);
    if (received > 0) {
      Buffered += static_cast<std::uint32_t>(received);
    } else if (received == 0) {
      // The bytes still missing can never come, whatever is buffered.
      return TReadAhead::Closed;
    } else {
      return Platform::IsWouldBlockError(error) ? TReadAhead::WouldBlock : TReadAhead::Failed;
    }
  }
  return TReadAhead::Enough;
}

void TNativeSocket::ReportBroken(TReadAhead outcome, int error) {
  if (outcome == TReadAhead::Closed) {
    NetworkLog(kLogInformation,
               "TPacketHelperBase::CheckIfProblemDuringReceiving() -> connection closed");
  } else {
    const std::string line =
        "TPacketHelperBase::CheckIfProblemDuringReceiving() -> error while recv data (" +
        GetSystemErrorText(error) + ")";
    NetworkLog(kLogInformation, line.c_str());
  }
  Buffered = 0;
}

std::int32_t TNativeSocket::CheckIfProblemDuringReceiving(std::uint32_t size) {
  if (size > kReceiveBufferSize) {
    NetworkLog(kLogError, "TNativeSocket::CheckIfProblemDuringReceiving() -> request larger than "
                          "the receive buffer");
    return kReceiveBroken;
  }
  if (IsInvalid()) {
    return kReceiveBroken;
  }
  int error = 0;
  const TReadAhead outcome = ReadAhead(size, error);
  if (outcome == TReadAhead::Enough) {
    return kReceiveReady;
  }
  if (outcome == TReadAhead::WouldBlock) {
    return kReceiveNotYet;
  }
  ReportBroken(outcome, error);
  return kReceiveBroken;
}

std::uint32_t TNativeSocket::Receive(void *destination, std::uint32_t size) {
  if (IsInvalid()) {
    return 0;
  }
  const std::uint32_t wanted = std::min(size, kReceiveBufferSize);
  if (Buffered < wanted) {
    int error = 0;
    const TReadAhead outcome = ReadAhead(wanted, error);
    if (outcome == TReadAhead::Closed || outcome == TReadAhead::Failed) {
      ReportBroken(outcome, error);
      return 0;
    }
  }
  const std::uint32_t count = std::min(wanted, Buffered);
  std::memcpy(destination, ReceiveBuffer, count);
  std::memmove(ReceiveBuffer, ReceiveBuffer + count, Buffered - count);
  Buffered -= count;
  return count;
}

void TNativeSocket::ReportSendFailure(int error) {
  const std::string line = "TPacketHelperBase::SendPacket() -> Erreur lors d'un send (" +
                           GetSystemErrorText(error) + ")";
  NetworkLog(kLogInformation, line.c_str());
  SendFailed = true;
  Unsent.Clear();
  UnsentStart = 0;
}

bool TNativeSocket::Send(const void *bytes, std::uint32_t size) {
  if (IsInvalid() || SendFailed) {
    return false;
  }
  const auto *first = static_cast<const std::uint8_t *>(bytes);
  if (GetPendingSendSize() != 0) {
    // Behind bytes still waiting: the order on the wire is the order of the sends.
    Unsent.ReserveAtLeast(Unsent.size() + size);
    Unsent.Append(first, first + size);
    return FlushPendingSend();
  }
  int error = 0;
  std::int64_t sent = Platform::SendOnSocket(Socket.Get(), bytes, size, error);
  if (sent < 0) {
    if (!Platform::IsWouldBlockError(error)) {
      ReportSendFailure(error);
      return false;
    }
    sent = 0;
  }
  if (static_cast<std::uint64_t>(sent) < size) {
    Unsent.ReserveAtLeast(static_cast<std::uint32_t>(size - sent));
    Unsent.Append(first + sent, first + size);
    if (Socket.GetManager() != nullptr) {
      Socket.GetManager()->OnSendPending(*this);
    }
  }
  return true;
}

bool TNativeSocket::FlushPendingSend() {
  if (IsInvalid() || SendFailed) {
    return false;
  }
  while (GetPendingSendSize() != 0) {
    int error = 0;
    const std::int64_t sent = Platform::SendOnSocket(Socket.Get(), Unsent.data() + UnsentStart,
                                                     GetPendingSendSize(), error);
    if (sent < 0) {
      if (!Platform::IsWouldBlockError(error)) {
        ReportSendFailure(error);
        return false;
      }
      if (Socket.GetManager() != nullptr) {
        Socket.GetManager()->OnSendPending(*this);
      }
      return true;
    }
    UnsentStart += static_cast<std::uint32_t>(sent);
  }
  Unsent.ClearKeepingStorage();
  UnsentStart = 0;
  return true;
}

} // namespace Qelvane::Network
