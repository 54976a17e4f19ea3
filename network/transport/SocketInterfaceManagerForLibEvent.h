// The online client's socket manager over one libevent event base: it keeps the readiness event
// of every native and datagram socket that asked for one, watches native sockets whose sends wait
// until they can write, lends its base to the buffered-event sockets, and runs the event loop for
// a bounded time on the client's network thread, where every socket callback then runs. Nothing
// here is locked: the client's one network thread uses it all.
#pragma once

#include "network/transport/BufferEventSocket.h"
#include "network/transport/SocketInterface.h"

#include <cstdint>
#include <map>

struct event;
struct event_base;

namespace Qelvane::Network {

// libevent's event callback (socket, flags: 0x01 time-out, 0x02 readable, 0x04 writable,
// argument).
using TSocketEventCallback = void (*)(int socket, short flags, void *argument);

class TSocketInterfaceManagerForLibEvent final : public TSocketInterfaceManager {
public:
  // Creates the event base and logs libevent's version, methods and features; without a base
  // (logged as an error) every socket operation that needs it fails.
  TSocketInterfaceManagerForLibEvent();
  // Frees the events sockets left behind, then the base.
  ~TSocketInterfaceManagerForLibEvent();
  TSocketInterfaceManagerForLibEvent(const TSocketInterfaceManagerForLibEvent &) = delete;
  TSocketInterfaceManagerForLibEvent &
  operator=(const TSocketInterfaceManagerForLibEvent &) = delete;

  event_base *GetEventBase() const { return Base; }

  // Replaces the socket's readiness event by a persistent one for reading and/or writing, with a
  // time-out of that many seconds when above 0, calling back with the argument. The result of
  // arming it (0), or -1 (logged, severity 2, no event left) for a socket without a handle or an
  // event libevent cannot create.
  std::int32_t SetCallbackForSocket(ISocketInterface &socket, bool onRead, bool onWrite,
                                    std::int32_t timeOutSeconds, TSocketEventCallback callback,
                                    void *argument);
  // Frees the socket's events.
  void OnSocketClosed(ISocketInterface &socket) override;
  // Arms a one-shot watch that flushes the socket's unsent bytes once it can write.
  void OnSendPending(TNativeSocket &socket) override;
  // Runs the event loop until that many milliseconds have passed.
  void RunEventLoop(std::uint32_t milliseconds);
  // Whether the socket has a readiness event now.
  bool HasSocketEvent(const ISocketInterface &socket) const;

  // Settings of a buffered-event socket: its read and/or write callback, its event callback, its
  // callback argument, its read and write time-out (seconds, 0 or less for none).
  void SetDataCallbacks(TBufferEventSocket &socket, bool forReading, bool forWriting,
                        TBufferEventDataCallback callback);
  void SetEventCallback(TBufferEventSocket &socket, TBufferEventEventCallback callback);
  void SetCallbackArgument(TBufferEventSocket &socket, void *argument);
  void SetTimeout(TBufferEventSocket &socket, std::int32_t seconds);

private:
  static void FlushWhenWritable(int socket, short flags, void *argument);

  // Readiness events by socket (entries are never left null).
  std::map<const ISocketInterface *, event *> Events;
  // One-shot write watches of native sockets with unsent bytes.
  std::map<const ISocketInterface *, event *> SendWatches;
  event_base *Base = nullptr;
};

} // namespace Qelvane::Network
