// A stream socket driven by a libevent buffered event: libevent reads and writes in the
// background of the manager's event loop and keeps both buffers, so this socket only hands bytes
// in and out; closing, errors and time-outs arrive through its event callback. Used for the
// connections to the online service and its servers, which connect by host name.
#pragma once

#include "network/transport/SocketInterface.h"

#include <cstdint>

struct bufferevent;
struct evdns_base;

namespace Qelvane::Network {

class TSocketInterfaceManagerForLibEvent;

// libevent's callback shapes of a buffered event (data ready or written; an event with its flags).
using TBufferEventDataCallback = void (*)(bufferevent *event, void *argument);
using TBufferEventEventCallback = void (*)(bufferevent *event, short flags, void *argument);

class TBufferEventSocket final : public IStreamInterface {
public:
  // A buffered event over the socket (-1: none yet, ConnectToHost makes one) on the manager's
  // event base, closing the socket when freed, reading and writing enabled; announces itself.
  // Invalid when the manager has no event base or libevent refuses (the socket is closed then).
  TBufferEventSocket(Platform::SocketHandle socket, TSocketInterfaceManagerForLibEvent &manager);

  // Tells the manager and frees the buffered event, which closes the socket.
  void Close() override;
  bool IsInvalid() const override { return Event == nullptr; }
  Platform::SocketHandle GetSocket() const override;

  // kReceiveNotYet while fewer than size bytes wait in the input buffer, else kReceiveReady
  // (kReceiveBroken only once closed: libevent reports closing through the event callback).
  std::int32_t CheckIfProblemDuringReceiving(std::uint32_t size) override;
  // Moves at most size bytes of the input buffer to destination; the count.
  std::uint32_t Receive(void *destination, std::uint32_t size) override;
  // Appends the bytes to the output buffer; true when libevent took them.
  bool Send(const void *bytes, std::uint32_t size) override;

  // Each stores its setting and applies the three callbacks and the argument together.
  void SetReadCallback(TBufferEventDataCallback callback);
  void SetWriteCallback(TBufferEventDataCallback callback);
  void SetEventCallback(TBufferEventEventCallback callback);
  void SetCallbackArgument(void *argument);
  // Read and write time-outs of that many seconds; 0 or less removes them.
  void SetTimeouts(std::int32_t seconds);
  // Connects to the host name through the resolver: 0 when started, -1 on failure.
  std::int32_t ConnectToHost(evdns_base *resolver, int family, const char *host,
                             std::uint16_t port);
  // The resolver's error of the last connection by name (0 when none).
  int GetResolverError() const;
  // The buffered event, for libevent calls of the manager (null when closed).
  bufferevent *GetBufferEvent() const { return Event; }

private:
  void ApplyCallbacks();

  TSocketInterfaceManagerForLibEvent &Manager;
  bufferevent *Event = nullptr;
  TBufferEventDataCallback ReadCallback = nullptr;
  TBufferEventDataCallback WriteCallback = nullptr;
  TBufferEventEventCallback EventCallback = nullptr;
  void *CallbackArgument = nullptr;
};

} // namespace Qelvane::Network
