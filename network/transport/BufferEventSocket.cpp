#include "network/transport/BufferEventSocket.h"

#include "network/transport/SocketInterfaceManagerForLibEvent.h"

#include <event2/buffer.h>
#include <event2/bufferevent.h>
#include <event2/dns.h>
#include <event2/event.h>

namespace Qelvane::Network {

TBufferEventSocket::TBufferEventSocket(Platform::SocketHandle socket,
                                       TSocketInterfaceManagerForLibEvent &manager)
    : Manager(manager) {
  if (manager.GetEventBase() != nullptr) {
    Event = bufferevent_socket_new(manager.GetEventBase(), socket, BEV_OPT_CLOSE_ON_FREE);
  }
  if (Event == nullptr) {
    Platform::CloseSocket(socket);
  }
  Manager.OnSocketCreated(*this);
  if (Event != nullptr) {
    bufferevent_enable(Event, EV_READ | EV_WRITE);
  }
}

void TBufferEventSocket::Close() {
  if (IsInvalid()) {
    return;
  }
  Manager.OnSocketClosed(*this);
  bufferevent_free(Event);
  Event = nullptr;
}

Platform::SocketHandle TBufferEventSocket::GetSocket() const {
  return Event != nullptr ? bufferevent_getfd(Event) : Platform::kInvalidSocket;
}

std::int32_t TBufferEventSocket::CheckIfProblemDuringReceiving(std::uint32_t size) {
  if (IsInvalid()) {
    return kReceiveBroken;
  }
  return evbuffer_get_length(bufferevent_get_input(Event)) < size ? kReceiveNotYet : kReceiveReady;
}

std::uint32_t TBufferEventSocket::Receive(void *destination, std::uint32_t size) {
  if (IsInvalid()) {
    return 0;
  }
  return static_cast<std::uint32_t>(bufferevent_read(Event, destination, size));
}

bool TBufferEventSocket::Send(const void *bytes, std::uint32_t size) {
  return !IsInvalid() && bufferevent_write(Event, bytes, size) == 0;
}

void TBufferEventSocket::ApplyCallbacks() {
  if (Event != nullptr) {
    bufferevent_setcb(Event, ReadCallback, WriteCallback, EventCallback, CallbackArgument);
  }
}

void TBufferEventSocket::SetReadCallback(TBufferEventDataCallback callback) {
  ReadCallback = callback;
  ApplyCallbacks();
}

void TBufferEventSocket::SetWriteCallback(TBufferEventDataCallback callback) {
  WriteCallback = callback;
  ApplyCallbacks();
}

void TBufferEventSocket::SetEventCallback(TBufferEventEventCallback callback) {
  EventCallback = callback;
  ApplyCallbacks();
}

void TBufferEventSocket::SetCallbackArgument(void *argument) {
  CallbackArgument = argument;
  ApplyCallbacks();
}

void TBufferEventSocket::SetTimeouts(std::int32_t seconds) {
  if (Event == nullptr) {
    return;
  }
  if (seconds <= 0) {
    bufferevent_set_timeouts(Event, nullptr, nullptr);
    return;
  }
  const timeval timeOut{seconds, 0};
  bufferevent_set_timeouts(Event, &timeOut, &timeOut);
}

std::int32_t TBufferEventSocket::ConnectToHost(evdns_base *resolver, int family, const char *host,
                                               std::uint16_t port) {
  if (Event == nullptr || host == nullptr) {
    return -1;
  }
  return bufferevent_socket_connect_hostname(Event, resolver, family, host, port);
}

int TBufferEventSocket::GetResolverError() const {
  return Event != nullptr ? bufferevent_socket_get_dns_error(Event) : 0;
}

} // namespace Qelvane::Network
