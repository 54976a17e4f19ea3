// The credential routines of the online client: the check a login name must pass before it is
// stored or used to connect, and the password hash that answers the service's authentication
// challenge, so that the password itself never travels. The hash is bcrypt (the Blowfish-based
// password hash, variant 2a): the service sends a cost and a salt, the client answers with the
// first 23 bytes of the hash.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Qelvane::Network {

inline constexpr std::uint32_t kBcryptSaltSize = 16;
inline constexpr std::uint32_t kBcryptHashSize = 23;
// Characters of a salt and of a hash in bcrypt's own radix-64 alphabet.
inline constexpr std::uint32_t kBcryptSaltTextLength = 22;
inline constexpr std::uint32_t kBcryptHashTextLength = 31;
// The cost range of bcrypt: 2^4 to 2^31 rounds of the expensive key schedule.
inline constexpr int kBcryptMinimumCost = 4;
inline constexpr int kBcryptMaximumCost = 31;

using TBcryptHash = std::array<std::uint8_t, kBcryptHashSize>;

// True when the name is a text of 4 to 31 characters (a stored name fills a 32-byte field).
bool IsValidLoginName(const char *name);
// The cost the hash really runs with: below 4 it is 4, above 31 it is 31.
int ClampBcryptCost(int cost);
// The bcrypt hash (variant 2a) of the password with the clamped cost and the salt: the key is the
// password's bytes and its terminating zero, repeated to 72 bytes; the first 23 of the 24 bytes.
// A null password hashes as the empty one.
TBcryptHash BcryptHashRaw(int cost, const std::uint8_t (&salt)[kBcryptSaltSize],
                          const char *password);
// The same from a salt of 22 radix-64 characters, as 31 radix-64 characters (no prefix, no cost,
// no salt); empty when the salt is not 22 characters of that alphabet.
std::string BcryptHashText(int cost, const char *salt, const char *password);
// Hashes a published test vector (cost 5) and compares; true when the hash is right.
bool PasswordHashSelfTest();

} // namespace Qelvane::Network
