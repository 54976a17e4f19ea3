#include "ia/data/FlagSet.h"

#include "core/files/Stream.h"

#include <bit>

namespace Qelvane::IA {

void TFlagSet::ClearAll() {
  for (std::uint32_t &word : Words) {
    word = 0;
  }
}

void TFlagSet::SetFromList(const std::uint32_t *flags, std::uint32_t count) {
  ClearAll();
  for (std::uint32_t i = 0; i < count; ++i) {
    Set(flags[i]);
  }
}

void TFlagSet::SetFromList(std::initializer_list<std::uint32_t> flags) {
  SetFromList(flags.begin(), static_cast<std::uint32_t>(flags.size()));
}

evector<std::uint32_t> TFlagSet::ListFlags() const {
  evector<std::uint32_t> flags;
  // Walks the set bits only, lowest first, and stops at the first spare flag.
  for (std::uint32_t word = 0; word < 4; ++word) {
    for (std::uint32_t bits = Words[word]; bits != 0; bits &= bits - 1) {
      const std::uint32_t flag = word * 32 + static_cast<std::uint32_t>(std::countr_zero(bits));
      if (flag >= kDefinedFlagCount) {
        return flags;
      }
      flags.push_back(flag);
    }
  }
  return flags;
}

void TFlagSet::FillState(TStream &stream) const {
  std::uint8_t bytes[kSavedBytes] = {};
  for (std::uint32_t flag = 0; flag < kFlagCount; ++flag) {
    if (Test(flag)) {
      bytes[flag / 8] |= std::uint8_t(1u << (flag % 8));
    }
  }
  stream.Write(bytes, kSavedBytes);
}

bool TFlagSet::LoadState(TStream &stream) {
  std::uint8_t bytes[kSavedBytes] = {};
  int status = StreamReadComplete;
  if (stream.ReadWithStatus(bytes, kSavedBytes, status) != kSavedBytes ||
      status != StreamReadComplete) {
    return false;
  }
  for (std::uint32_t flag = 0; flag < kFlagCount; ++flag) {
    Set(flag, (bytes[flag / 8] & (1u << (flag % 8))) != 0);
  }
  return true;
}

} // namespace Qelvane::IA
