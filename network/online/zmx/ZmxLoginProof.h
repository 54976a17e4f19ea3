// The answer to the service's login challenge, which proves that the client knows the password
// without sending it or its hash: the password is hashed with the challenge's scheme, cost and
// salt (bcrypt for scheme 0, PBKDF2 with HMAC-SHA1 for scheme 1), and the hash is masked with
// SHA-224(SHA-224(hash) followed by the challenge's nonce). The service, which holds the hash,
// unmasks it and compares. The exchange itself is not encrypted: whoever records it can still try
// passwords against it offline, which is what the service's protocol allows.
#pragma once

#include "network/transport/MessageRecords.h"

#include <array>
#include <cstdint>
#include <string>

namespace Qelvane::ZMX {

// The hash schemes of the challenge.
enum : std::uint32_t {
  kHashSchemeBcrypt = 0,
  kHashSchemePbkdf2 = 1,
};
// The highest cost the client accepts: the server chooses the work, and a higher one (up to 2^31
// rounds) would hold the network thread for minutes.
inline constexpr std::uint8_t kLargestAcceptedCost = 16;

// A proof: 23 bytes for scheme 0, 28 for scheme 1.
struct TLoginProof {
  std::array<std::uint8_t, Network::kLongChallengeAnswerSize> Bytes{};
  std::uint32_t Size = 0;
};

// Empty when the client answers the challenge; otherwise why it refuses it.
std::string CheckLoginChallenge(const Network::TAuthenticationChallenge &challenge);
// The proof of the password for an accepted challenge; an empty proof for one the client refuses
// or when the digest library fails.
TLoginProof ComputeLoginProof(const Network::TAuthenticationChallenge &challenge,
                              const char *password);
// Overwrites the secret's characters (in a way the compiler keeps) and empties it.
void ForgetSecret(std::string &secret);

} // namespace Qelvane::ZMX
