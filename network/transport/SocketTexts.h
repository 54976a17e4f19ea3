// The texts of the network layer's log lines about sockets: system error texts, dotted and numeric
// address texts and the description of a buffered event's failure; and the switch of a socket to
// non-blocking mode that every socket of the online client goes through.
#pragma once

#include "core/platform/NetworkSockets.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct bufferevent;

namespace Qelvane::Network {

// The system's text for an error code, whole; "<Error getting the error description>" when the
// system has none.
std::string GetSystemErrorText(int code);
// The four bytes of an IPv4 address (host order) in decimal, most significant first, with dots.
std::string FormatIPv4Address(std::uint32_t address);
// The numeric text of a 4-byte IPv4 or 16-byte IPv6 address (the system's family numbers) written
// into the buffer; the buffer, or null for another family or a buffer too small.
const char *AddressToNumericText(int family, const void *address, char *buffer, std::size_t size);
// Switches the socket to non-blocking mode; true when that worked.
bool SetSocketNonBlocking(Platform::SocketHandle socket);
// Why a buffered event reported the flags: what it was doing ("Error during reading. ", ...), then
// the first reason among error, end of file, time-out and connection.
std::string DescribeBufferEventFailure(const bufferevent *event, short flags);

} // namespace Qelvane::Network
