#include "ia/data/Criterium.h"

#include "core/files/Stream.h"

#include <cmath>
#include <cstring>

namespace Qelvane::IA {

void TCriterium::FillState(TStream &stream) const {
  std::uint8_t bytes[kSavedBytes];
  std::memcpy(bytes, &Value, 4);
  std::memcpy(bytes + 4, &Secondary, 4);
  std::memcpy(bytes + 8, &Override, 4);
  bytes[12] = Preferred ? 1 : 0;
  stream.Write(bytes, kSavedBytes);
}

bool TCriterium::LoadState(TStream &stream) {
  std::uint8_t bytes[kSavedBytes] = {};
  int status = StreamReadComplete;
  if (stream.ReadWithStatus(bytes, kSavedBytes, status) != kSavedBytes ||
      status != StreamReadComplete) {
    return false;
  }
  std::memcpy(&Value, bytes, 4);
  std::memcpy(&Secondary, bytes + 4, 4);
  std::memcpy(&Override, bytes + 8, 4);
  Preferred = bytes[12] != 0;
  return true;
}

std::int32_t TCriterium::Compare(const TCriterium &other) const {
  if (Preferred != other.Preferred) {
    return Preferred ? 1 : -1;
  }
  const float mine = GetEffectiveValue();
  const float theirs = other.GetEffectiveValue();
  if (std::isnan(mine) || std::isnan(theirs)) {
    return -1;
  }
  if (std::fabs(mine - theirs) <= kEqualValueTolerance) {
    if (std::isnan(Secondary) || std::isnan(other.Secondary)) {
      return -1;
    }
    if (Secondary == other.Secondary) {
      return 0;
    }
    return Secondary < other.Secondary ? -1 : 1;
  }
  return mine < theirs ? -1 : 1;
}

} // namespace Qelvane::IA
