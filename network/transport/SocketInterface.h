// The one small interface shared by the online client's sockets (a native stream socket, a
// datagram socket and a libevent buffered stream), and the manager that every socket announces
// itself to: the libevent manager keeps the readiness events of the native sockets and gives the
// buffered ones their event base. Deleting a socket object does not close it: owners call Close
// first.
#pragma once

#include "core/platform/NetworkSockets.h"

#include <cstdint>

namespace Qelvane::Network {

class TNativeSocket;

class ISocketInterface {
public:
  // Does not close the socket.
  virtual ~ISocketInterface() = default;
  // Releases the operating-system socket; nothing when already closed.
  virtual void Close() = 0;
  // True when the object holds no live socket.
  virtual bool IsInvalid() const = 0;
  // The operating-system socket, -1 when none.
  virtual Platform::SocketHandle GetSocket() const = 0;
};

// Answers of IStreamInterface::CheckIfProblemDuringReceiving.
enum : std::int32_t {
  kReceiveReady = 0,  // the bytes asked for can be read now
  kReceiveNotYet = 1, // not yet: try again when more arrived
  kReceiveBroken = 3, // the connection is closed or broken
};

class IStreamInterface : public ISocketInterface {
public:
  // Whether size bytes can be read now: kReceiveReady, kReceiveNotYet or kReceiveBroken.
  virtual std::int32_t CheckIfProblemDuringReceiving(std::uint32_t size) = 0;
  // Copies at most size received bytes to destination; the count copied.
  virtual std::uint32_t Receive(void *destination, std::uint32_t size) = 0;
  // Sends the bytes (all of them, now or later, in order); false on a real failure.
  virtual bool Send(const void *bytes, std::uint32_t size) = 0;
};

// The base manager: told of every socket's creation and closing; does nothing with them.
class TSocketInterfaceManager {
public:
  virtual void OnSocketCreated(ISocketInterface &socket);
  virtual void OnSocketClosed(ISocketInterface &socket);
  // A native socket holds bytes its system send did not take; a manager that watches readiness
  // calls its FlushPendingSend once it can write again (without one, the next send flushes them).
  virtual void OnSendPending(TNativeSocket &socket);

protected:
  // Managers are owned as what they are, never deleted through this base.
  ~TSocketInterfaceManager() = default;
};

// The operating-system socket of a native or datagram socket object and the manager it announces
// itself to (null: none).
class TManagedSocketHandle {
public:
  TManagedSocketHandle(Platform::SocketHandle handle, TSocketInterfaceManager *manager)
      : Handle(handle), Manager(manager) {}
  // Announces the owner to the manager.
  void Announce(ISocketInterface &owner) const;
  // Tells the manager the owner closes, then closes the socket; false when it was closed already.
  bool Close(ISocketInterface &owner);
  Platform::SocketHandle Get() const { return Handle; }
  TSocketInterfaceManager *GetManager() const { return Manager; }

private:
  Platform::SocketHandle Handle;
  TSocketInterfaceManager *Manager;
};

} // namespace Qelvane::Network
