#include "network/transport/LoginCredentials.h"

#include "network/transport/BlowfishTables.h"

#include <cstring>

namespace Qelvane::Network {
namespace {

using Blowfish::kBoxCount;
using Blowfish::kBoxSize;
using Blowfish::kSubkeyCount;

// Shortest and longest login names, in characters.
constexpr std::size_t kShortestLoginName = 4;
constexpr std::size_t kLongestLoginName = 31;
// Bytes of the key schedule's key: 18 subkeys of 4 bytes.
constexpr std::size_t kKeyBytes = kSubkeyCount * 4;
// The text bcrypt encrypts 64 times with the expanded state: "OrpheanBeholderScryDoubt".
constexpr char kMagicText[] = "OrpheanBeholderScryDoubt";
constexpr int kMagicWords = 6;
constexpr int kMagicEncryptions = 64;
constexpr char kRadix64[] = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The published test vector of variant 2a at cost 5.
constexpr const char *kSelfTestPassword = "U*U";
constexpr const char *kSelfTestSalt = "CCCCCCCCCCCCCCCCCCCCC.";
constexpr const char *kSelfTestHash = "E5YPO9kmyuRGyh0XouQYb4YMJKvyOeW";
constexpr int kSelfTestCost = 5;

struct TBlowfishState {
  std::uint32_t P[kSubkeyCount];
  std::uint32_t S[kBoxCount][kBoxSize];
};

inline std::uint32_t Round(const TBlowfishState &state, std::uint32_t x) {
  return ((state.S[0][x >> 24] + state.S[1][(x >> 16) & 0xFF]) ^ state.S[2][(x >> 8) & 0xFF]) +
         state.S[3][x & 0xFF];
}

// One block through the 16 Feistel rounds, the halves' exchanges folded into the round order.
inline void Encrypt(const TBlowfishState &state, std::uint32_t &left, std::uint32_t &right) {
  std::uint32_t a = left ^ state.P[0];
  std::uint32_t b = right;
  for (int i = 1; i < 17; i += 2) {
    b ^= Round(state, a) ^ state.P[i];
    a ^= Round(state, b) ^ state.P[i + 1];
  }
  left = b ^ state.P[17];
  right = a;
}

// Mixes the 18 key words into the subkeys, then re-encrypts the whole state in a chain, each block
// first mixed with the next two salt words (cycling through four) when a salt is given.
void ExpandState(TBlowfishState &state, const std::uint32_t (&keyWords)[kSubkeyCount],
                 const std::uint32_t *saltWords) {
  for (int i = 0; i < kSubkeyCount; ++i) {
    state.P[i] ^= keyWords[i];
  }
  std::uint32_t left = 0;
  std::uint32_t right = 0;
  int salt = 0;
  auto next = [&](std::uint32_t &first, std::uint32_t &second) {
    if (saltWords != nullptr) {
      left ^= saltWords[salt];
      right ^= saltWords[salt + 1];
      salt ^= 2;
    }
    Encrypt(state, left, right);
    first = left;
    second = right;
  };
  for (int i = 0; i < kSubkeyCount; i += 2) {
    next(state.P[i], state.P[i + 1]);
  }
  for (auto &box : state.S) {
    for (int i = 0; i < kBoxSize; i += 2) {
      next(box[i], box[i + 1]);
    }
  }
}

std::uint32_t BigEndianWord(const std::uint8_t *bytes) {
  return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
         (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

int Radix64Value(char character) {
  const char *found = character != '\0' ? std::strchr(kRadix64, character) : nullptr;
  return found != nullptr ? static_cast<int>(found - kRadix64) : -1;
}

// Decodes radix-64 characters into count bytes; false on a character outside the alphabet.
bool DecodeRadix64(const char *text, std::uint8_t *bytes, std::size_t count) {
  std::size_t written = 0;
  while (written < count) {
    int c[4] = {0, 0, 0, 0};
    const std::size_t needed = count - written >= 3 ? 4 : count - written + 1;
    for (std::size_t i = 0; i < needed; ++i) {
      c[i] = Radix64Value(*text++);
      if (c[i] < 0) {
        return false;
      }
    }
    bytes[written++] = static_cast<std::uint8_t>((c[0] << 2) | (c[1] >> 4));
    if (written < count) {
      bytes[written++] = static_cast<std::uint8_t>(((c[1] & 0x0F) << 4) | (c[2] >> 2));
    }
    if (written < count) {
      bytes[written++] = static_cast<std::uint8_t>(((c[2] & 0x03) << 6) | c[3]);
    }
  }
  return true;
}

std::string EncodeRadix64(const std::uint8_t *bytes, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; i += 3) {
    const std::uint32_t b0 = bytes[i];
    const std::uint32_t b1 = i + 1 < count ? bytes[i + 1] : 0;
    const std::uint32_t b2 = i + 2 < count ? bytes[i + 2] : 0;
    text += kRadix64[b0 >> 2];
    text += kRadix64[((b0 & 0x03) << 4) | (b1 >> 4)];
    if (i + 1 < count) {
      text += kRadix64[((b1 & 0x0F) << 2) | (b2 >> 6)];
    }
    if (i + 2 < count) {
      text += kRadix64[b2 & 0x3F];
    }
  }
  return text;
}

} // namespace

bool IsValidLoginName(const char *name) {
  if (name == nullptr) {
    return false;
  }
  const std::size_t length = strnlen(name, kLongestLoginName + 1);
  return length >= kShortestLoginName && length <= kLongestLoginName;
}

int ClampBcryptCost(int cost) {
  return cost < kBcryptMinimumCost ? kBcryptMinimumCost
                                   : (cost > kBcryptMaximumCost ? kBcryptMaximumCost : cost);
}

TBcryptHash BcryptHashRaw(int cost, const std::uint8_t (&salt)[kBcryptSaltSize],
                          const char *password) {
  if (password == nullptr) {
    password = "";
  }
  // The password and its zero, repeated to fill the key; a longer password counts to 72 bytes.
  std::uint8_t key[kKeyBytes];
  const std::size_t length = strnlen(password, kKeyBytes);
  const std::size_t cycle = length < kKeyBytes ? length + 1 : kKeyBytes;
  for (std::size_t i = 0; i < kKeyBytes; ++i) {
    const std::size_t at = i % cycle;
    key[i] = at == length ? 0 : static_cast<std::uint8_t>(password[at]);
  }
  std::uint32_t keyWords[kSubkeyCount];
  for (int i = 0; i < kSubkeyCount; ++i) {
    keyWords[i] = BigEndianWord(key + 4 * i);
  }
  std::uint32_t saltWords[4];
  std::uint32_t saltKeyWords[kSubkeyCount];
  for (int i = 0; i < 4; ++i) {
    saltWords[i] = BigEndianWord(salt + 4 * i);
  }
  for (int i = 0; i < kSubkeyCount; ++i) {
    saltKeyWords[i] = saltWords[i % 4];
  }

  TBlowfishState state;
  std::memcpy(state.P, Blowfish::kInitialSubkeys, sizeof state.P);
  std::memcpy(state.S, Blowfish::kInitialBoxes, sizeof state.S);
  ExpandState(state, keyWords, saltWords);
  const std::uint64_t rounds = std::uint64_t(1) << ClampBcryptCost(cost);
  for (std::uint64_t round = 0; round < rounds; ++round) {
    ExpandState(state, keyWords, nullptr);
    ExpandState(state, saltKeyWords, nullptr);
  }

  std::uint32_t text[kMagicWords];
  for (int i = 0; i < kMagicWords; ++i) {
    text[i] = BigEndianWord(reinterpret_cast<const std::uint8_t *>(kMagicText) + 4 * i);
  }
  for (int i = 0; i < kMagicEncryptions; ++i) {
    for (int j = 0; j < kMagicWords; j += 2) {
      Encrypt(state, text[j], text[j + 1]);
    }
  }
  TBcryptHash hash;
  for (std::uint32_t i = 0; i < kBcryptHashSize; ++i) {
    hash[i] = static_cast<std::uint8_t>(text[i / 4] >> (24 - 8 * (i % 4)));
  }
  return hash;
}

std::string BcryptHashText(int cost, const char *salt, const char *password) {
  std::uint8_t saltBytes[kBcryptSaltSize];
  if (salt == nullptr || strnlen(salt, kBcryptSaltTextLength + 1) != kBcryptSaltTextLength ||
      !DecodeRadix64(salt, saltBytes, kBcryptSaltSize)) {
    return std::string();
  }
  const TBcryptHash hash = BcryptHashRaw(cost, saltBytes, password);
  return EncodeRadix64(hash.data(), hash.size());
}

bool PasswordHashSelfTest() {
  return BcryptHashText(kSelfTestCost, kSelfTestSalt, kSelfTestPassword) == kSelfTestHash;
}

} // namespace Qelvane::Network
