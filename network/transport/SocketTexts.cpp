#include "network/transport/SocketTexts.h"

#include "core/platform/SystemErrorText.h"

#include <event2/bufferevent.h>
#include <event2/bufferevent_struct.h>
#include <event2/util.h>

#include <cstdio>

namespace Qelvane::Network {

std::string GetSystemErrorText(int code) {
  std::string text;
  if (!Platform::GetSystemErrorText(code, text)) {
    return "<Error getting the error description>";
  }
  return text;
}

std::string FormatIPv4Address(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                (address >> 8) & 0xFF, address & 0xFF);
  return text;
}

const char *AddressToNumericText(int family, const void *address, char *buffer, std::size_t size) {
  return Platform::AddressToNumericText(family, address, buffer, size) ? buffer : nullptr;
}

bool SetSocketNonBlocking(Platform::SocketHandle socket) {
  int error = 0;
  return Platform::SetSocketNonBlocking(socket, error);
}

std::string DescribeBufferEventFailure(const bufferevent *event, short flags) {
  std::string text;
  if ((flags & BEV_EVENT_READING) != 0) {
    text = "Error during reading. ";
  } else if ((flags & BEV_EVENT_WRITING) != 0) {
    text = "Error during writing. ";
  } else {
    text = "Error of unspecified type. ";
  }
  if ((flags & BEV_EVENT_ERROR) != 0) {
    text += "Error: ";
    text += evutil_socket_error_to_string(EVUTIL_SOCKET_ERROR());
  } else if ((flags & BEV_EVENT_EOF) != 0) {
    text += "End of file received.";
  } else if ((flags & BEV_EVENT_TIMEOUT) != 0) {
    // libevent keeps the time-outs in the structure it publishes; nothing else tells them.
    const bool timeoutsSet = event != nullptr && (evutil_timerisset(&event->timeout_read) ||
                                                  evutil_timerisset(&event->timeout_write));
    text += timeoutsSet ? "Unhandled timeout." : "Unwanted timeout.";
  } else if ((flags & BEV_EVENT_CONNECTED) != 0) {
    text += "Connected event received while not expected.";
  } else {
    text += "Unknown error.";
  }
  return text;
}

} // namespace Qelvane::Network
