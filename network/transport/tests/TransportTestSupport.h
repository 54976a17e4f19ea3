// Helpers of the transport tests: bytes written as hex, a log hook that records the lines, a clock
// the test moves by hand, and connected non-blocking socket ends.
#pragma once

#include "network/transport/MonotonicClock.h"
#include "network/transport/NetworkHooks.h"

#include "core/platform/NetworkSockets.h"
#include "core/platform/SocketPair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Qelvane::Network::Testing {

using TBytes = std::vector<std::uint8_t>;

// "01 02 FF" into bytes.
inline TBytes FromHex(const std::string &text) {
  TBytes bytes;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// Bytes as "01 02 FF".
inline std::string ToHex(const std::uint8_t *bytes, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    char digits[4];
    std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
    text += digits;
  }
  return text;
}
inline std::string ToHex(const TBytes &bytes) {
  return ToHex(bytes.data(), bytes.size());
}

// Records the network layer's log lines while it lives (the default hook comes back after).
class TRecordedNetworkLog {
public:
  TRecordedNetworkLog() {
    Lines().clear();
    SetLogCallback(&Record);
  }
  ~TRecordedNetworkLog() { SetLogCallback(nullptr); }
  const std::vector<std::pair<std::int32_t, std::string>> &GetLines() const { return Lines(); }
  bool Contains(const std::string &text) const {
    for (const auto &line : Lines()) {
      if (line.second == text) {
        return true;
      }
    }
    return false;
  }

private:
  static std::vector<std::pair<std::int32_t, std::string>> &Lines() {
    static std::vector<std::pair<std::int32_t, std::string>> lines;
    return lines;
  }
  static void Record(std::int32_t severity, const char *text) {
    Lines().emplace_back(severity, text);
  }
};

// A clock counting milliseconds that only moves when the test says.
class TManualClock final : public IMonotonicClock {
public:
  std::uint64_t Now() const override { return Milliseconds; }
  std::uint64_t TicksPerSecond() const override { return 1000; }
  void Set(std::uint64_t milliseconds) { Milliseconds = milliseconds; }
  void Advance(std::uint64_t milliseconds) { Milliseconds += milliseconds; }

private:
  std::uint64_t Milliseconds = 0;
};

// A connected pair of local stream sockets, both non-blocking, handed over to the caller.
inline std::pair<Platform::SocketHandle, Platform::SocketHandle> NonBlockingSocketPair() {
  Platform::SocketEnd first;
  Platform::SocketEnd second;
  EXPECT_EQ(Platform::CreateSocketPair(first, second), 0);
  int error = 0;
  EXPECT_TRUE(Platform::SetSocketNonBlocking(first.GetDescriptor(), error));
  EXPECT_TRUE(Platform::SetSocketNonBlocking(second.GetDescriptor(), error));
  return {first.Release(), second.Release()};
}

} // namespace Qelvane::Network::Testing
