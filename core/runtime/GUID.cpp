#include "core/runtime/GUID.h"

#include "core/runtime/Exception.h"
#include "core/runtime/QelString.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace Qelvane {

namespace {

// "ffffffff:ffffffff:ffffffff:ffffffff" is the longest well-formed text.
constexpr std::size_t kMaxTextLength = 35;

} // namespace

void TGUID::Clear() {
  Words[0] = Words[1] = Words[2] = Words[3] = 0;
}

bool TGUID::IsEmpty() const {
  return (Words[0] | Words[1] | Words[2] | Words[3]) == 0;
}

void TGUID::Create() {
  Clear();
  try {
    // The kernel's random source (getrandom) behind the standard interface.
    std::random_device source("getentropy");
    for (std::uint32_t &word : Words) {
      word = static_cast<std::uint32_t>(source());
    }
  } catch (const std::exception &) {
    Clear();
    return;
  }
  // Version 4 (random) in the top nibble of the third field (the high half of word 1) and the
  // variant bits 10 at the top of the first byte of the last eight (the low byte of word 2).
  Words[1] = (Words[1] & 0x0FFFFFFFu) | 0x40000000u;
  Words[2] = (Words[2] & 0xFFFFFF3Fu) | 0x00000080u;
}

TGUID TGUID::FromText(const char *text) {
  if (text == nullptr) {
    return TGUID();
  }
  if (std::strlen(text) > kMaxTextLength) {
    throw EException("Wrong GUID Format");
  }
  unsigned words[4] = {0, 0, 0, 0};
  if (std::sscanf(text, "%x:%x:%x:%x", &words[0], &words[1], &words[2], &words[3]) < 4) {
    throw EException("Wrong GUID Format");
  }
  return TGUID(words[0], words[1], words[2], words[3]);
}

TGUID TGUID::FromText(const TQelString<char> &text) {
  return text.empty() ? TGUID() : FromText(text.c_str());
}

std::uint32_t TGUID::Hash() const {
  return Words[0] ^ Words[1] ^ Words[2] ^ Words[3];
}

bool TGUID::operator==(const TGUID &other) const {
  return Words[0] == other.Words[0] && Words[1] == other.Words[1] && Words[2] == other.Words[2] &&
         Words[3] == other.Words[3];
}

bool TGUID::operator<(const TGUID &other) const {
  for (int i = 0; i < 4; ++i) {
    if (Words[i] != other.Words[i]) {
      return Words[i] < other.Words[i];
    }
  }
  return false;
}

} // namespace Qelvane
