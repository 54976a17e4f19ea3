#include "network/transport/SocketInterfaceManagerForLibEvent.h"

#include "network/transport/LibEventTime.h"
#include "network/transport/NativeSocket.h"
#include "network/transport/NetworkHooks.h"

#include <event2/event.h>

#include <string>
#include <type_traits>

namespace Qelvane::Network {

static_assert(std::is_same_v<evutil_socket_t, int>, "sockets are descriptors here");
static_assert(std::is_same_v<TSocketEventCallback, event_callback_fn>,
              "the callback is libevent's own");

namespace {

void FreeEvents(std::map<const ISocketInterface *, event *> &events) {
  for (auto &[socket, watch] : events) {
    event_free(watch);
  }
  events.clear();
}

void LogLibEventStart(event_base *base) {
  NetworkLog(kLogInformation,
             (std::string("Starting Libevent ") + event_get_version() + ".").c_str());
  NetworkLog(kLogInformation, "Available methods are : ");
  std::string methods;
  for (const char **method = event_get_supported_methods(); method != nullptr && *method != nullptr;
       ++method) {
    methods += "    ";
    methods += *method;
    methods += "\n";
  }
  NetworkLog(kLogInformation, methods.c_str());
  if (base == nullptr) {
    NetworkLog(kLogError,
               "Failed to create event_base : network probably won't work (and crash) !");
    return;
  }
  NetworkLog(
      kLogInformation,
      (std::string("Using Libevent with backend method ") + event_base_get_method(base)).c_str());
  const int features = event_base_get_features(base);
  if ((features & EV_FEATURE_ET) != 0) {
    NetworkLog(kLogInformation, "  Edge-triggered events are supported.");
  }
  if ((features & EV_FEATURE_O1) != 0) {
    NetworkLog(kLogInformation, "  O(1) event notification is supported.");
  }
  if ((features & EV_FEATURE_FDS) != 0) {
    NetworkLog(kLogInformation, "  All FD types are supported.");
  }
  NetworkLog(kLogInformation, "");
}

} // namespace

TSocketInterfaceManagerForLibEvent::TSocketInterfaceManagerForLibEvent() : Base(event_base_new()) {
  LogLibEventStart(Base);
}

TSocketInterfaceManagerForLibEvent::~TSocketInterfaceManagerForLibEvent() {
  // Events must go before their base; a socket still open when its manager goes loses them.
  FreeEvents(Events);
  FreeEvents(SendWatches);
  if (Base != nullptr) {
    event_base_free(Base);
  }
}

std::int32_t TSocketInterfaceManagerForLibEvent::SetCallbackForSocket(ISocketInterface &socket,
                                                                      bool onRead, bool onWrite,
                                                                      std::int32_t timeOutSeconds,
                                                                      TSocketEventCallback callback,
                                                                      void *argument) {
  if (auto found = Events.find(&socket); found != Events.end()) {
    event_free(found->second);
    Events.erase(found);
  }
  short kinds = EV_PERSIST;
  if (onRead) {
    kinds |= EV_READ;
  }
  if (onWrite) {
    kinds |= EV_WRITE;
  }
  if (timeOutSeconds > 0) {
    kinds |= EV_TIMEOUT;
  }
  if (socket.GetSocket() == Platform::kInvalidSocket) {
    NetworkLog(
        kLogError,
        "TSocketInterfaceManagerForLibEvent::SetCallbackForSocket() -> parSocket is not valid !");
    return -1;
  }
  event *created =
      Base != nullptr ? event_new(Base, socket.GetSocket(), kinds, callback, argument) : nullptr;
  if (created == nullptr) {
    NetworkLog(
        kLogError,
        "TSocketInterfaceManagerForLibEvent::SetCallbackForSocket() -> Failed to create event !");
    return -1;
  }
  timeval timeOut{timeOutSeconds, 0};
  const int result = event_add(created, timeOutSeconds > 0 ? &timeOut : nullptr);
  Events.emplace(&socket, created);
  return result;
}

void TSocketInterfaceManagerForLibEvent::OnSocketClosed(ISocketInterface &socket) {
  TSocketInterfaceManager::OnSocketClosed(socket);
  for (auto *events : {&Events, &SendWatches}) {
    if (auto found = events->find(&socket); found != events->end()) {
      event_free(found->second);
      events->erase(found);
    }
  }
}

void TSocketInterfaceManagerForLibEvent::FlushWhenWritable(int, short, void *argument) {
  static_cast<TNativeSocket *>(argument)->FlushPendingSend();
}

void TSocketInterfaceManagerForLibEvent::OnSendPending(TNativeSocket &socket) {
  if (Base == nullptr || socket.IsInvalid()) {
    return;
  }
  auto found = SendWatches.find(&socket);
  if (found == SendWatches.end()) {
    event *watch = event_new(Base, socket.GetSocket(), EV_WRITE, &FlushWhenWritable, &socket);
    if (watch == nullptr) {
      return;
    }
    found = SendWatches.emplace(&socket, watch).first;
  }
  // Arming a watch already armed changes nothing.
  event_add(found->second, nullptr);
}

void TSocketInterfaceManagerForLibEvent::RunEventLoop(std::uint32_t milliseconds) {
  if (Base == nullptr) {
    return;
  }
  const timeval period = TimevalFromMilliseconds(milliseconds);
  event_base_loopexit(Base, &period);
  event_base_dispatch(Base);
}

bool TSocketInterfaceManagerForLibEvent::HasSocketEvent(const ISocketInterface &socket) const {
  return Events.count(&socket) != 0;
}

void TSocketInterfaceManagerForLibEvent::SetDataCallbacks(TBufferEventSocket &socket,
                                                          bool forReading, bool forWriting,
                                                          TBufferEventDataCallback callback) {
  if (forReading) {
    socket.SetReadCallback(callback);
  }
  if (forWriting) {
    socket.SetWriteCallback(callback);
  }
}

void TSocketInterfaceManagerForLibEvent::SetEventCallback(TBufferEventSocket &socket,
                                                          TBufferEventEventCallback callback) {
  socket.SetEventCallback(callback);
}

void TSocketInterfaceManagerForLibEvent::SetCallbackArgument(TBufferEventSocket &socket,
                                                             void *argument) {
  socket.SetCallbackArgument(argument);
}

void TSocketInterfaceManagerForLibEvent::SetTimeout(TBufferEventSocket &socket,
                                                    std::int32_t seconds) {
  socket.SetTimeouts(seconds);
}

} // namespace Qelvane::Network
