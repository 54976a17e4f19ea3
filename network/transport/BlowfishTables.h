// The initial state of the Blowfish cipher, which the password hash's expensive key schedule
// starts from.
#pragma once

#include <cstdint>

namespace Qelvane::Network::Blowfish {

inline constexpr int kSubkeyCount = 18;
inline constexpr int kBoxCount = 4;
inline constexpr int kBoxSize = 256;

extern const std::uint32_t kInitialSubkeys[kSubkeyCount];
extern const std::uint32_t kInitialBoxes[kBoxCount][kBoxSize];

} // namespace Qelvane::Network::Blowfish
