#include "ia/data/FlagSet.h"

#include "core/files/Stream.h"

namespace Qelvane::IA {

bool TFlagSet::Test(std::uint32_t flag) const {
  return flag < kFlagCount && (Words[flag / 32] & (1u << (flag % 32))) != 0;
}

void TFlagSet::Set(std::uint32_t flag, bool value) {
  if (flag >= kFlagCount) {
    return;
  }
  const std::uint32_t bit = 1u << (flag % 32);
  if (value) {
    Words[flag / 32] |= bit;
  } else {
    Words[flag / 32] &= ~bit;
  }
}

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
  for (std::uint32_t flag = 0; flag < kDefinedFlagCount; ++flag) {
    if (Test(flag)) {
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
