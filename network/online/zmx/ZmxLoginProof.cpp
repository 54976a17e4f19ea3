#include "network/online/zmx/ZmxLoginProof.h"

#include "network/transport/LoginCredentials.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <cstring>

namespace Qelvane::ZMX {
namespace {

// SHA-224's output.
constexpr std::uint32_t kSha224Size = 28;
// PBKDF2 runs 2 to the power of the cost taken modulo this.
constexpr std::uint32_t kPbkdf2CostModulus = 32;

using TDigest = std::array<std::uint8_t, kSha224Size>;

bool Sha224(const std::uint8_t *bytes, std::size_t size, TDigest &digest) {
  unsigned int length = 0;
  return EVP_Digest(bytes, size, digest.data(), &length, EVP_sha224(), nullptr) == 1 &&
         length == kSha224Size;
}

bool Pbkdf2Sha1(const char *password, const std::uint8_t (&salt)[Network::kChallengeSaltSize],
                std::uint32_t iterations, std::uint8_t *out, std::size_t size) {
  EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "PBKDF2", nullptr);
  if (kdf == nullptr) {
    return false;
  }
  EVP_KDF_CTX *context = EVP_KDF_CTX_new(kdf);
  EVP_KDF_free(kdf);
  if (context == nullptr) {
    return false;
  }
  char digest[] = "SHA1";
  std::uint64_t rounds = iterations;
  // The service's scheme predates the standard's lower bounds on salt and rounds.
  int pkcs5Compatible = 1;
  const OSSL_PARAM parameters[] = {
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, const_cast<char *>(password),
                                        std::strlen(password)),
      OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<std::uint8_t *>(salt),
                                        sizeof salt),
      OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_ITER, &rounds),
      OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
      OSSL_PARAM_construct_int(OSSL_KDF_PARAM_PKCS5, &pkcs5Compatible),
      OSSL_PARAM_construct_end()};
  const bool derived = EVP_KDF_derive(context, out, size, parameters) == 1;
  EVP_KDF_CTX_free(context);
  return derived;
}

} // namespace

std::string CheckLoginChallenge(const Network::TAuthenticationChallenge &challenge) {
  if (challenge.HashMode != kHashSchemeBcrypt && challenge.HashMode != kHashSchemePbkdf2) {
    return "unknown hash scheme " + std::to_string(challenge.HashMode);
  }
  if (challenge.Cost > kLargestAcceptedCost) {
    return "cost " + std::to_string(challenge.Cost) + " above " +
           std::to_string(kLargestAcceptedCost);
  }
  return {};
}

TLoginProof ComputeLoginProof(const Network::TAuthenticationChallenge &challenge,
                              const char *password) {
  TLoginProof proof;
  if (!CheckLoginChallenge(challenge).empty()) {
    return proof;
  }
  const char *text = password != nullptr ? password : "";
  std::array<std::uint8_t, Network::kLongChallengeAnswerSize> hash{};
  std::uint32_t size = 0;
  if (challenge.HashMode == kHashSchemeBcrypt) {
    const Network::TBcryptHash bcrypt =
        Network::BcryptHashRaw(challenge.Cost, challenge.Salt, text);
    std::memcpy(hash.data(), bcrypt.data(), bcrypt.size());
    size = Network::kChallengeAnswerSize;
  } else {
    const std::uint32_t iterations = 1u << (challenge.Cost % kPbkdf2CostModulus);
    if (!Pbkdf2Sha1(text, challenge.Salt, iterations, hash.data(),
                    Network::kLongChallengeAnswerSize)) {
      return proof;
    }
    size = Network::kLongChallengeAnswerSize;
  }
  TDigest first{};
  if (!Sha224(hash.data(), size, first)) {
    return proof;
  }
  std::uint8_t salted[kSha224Size + Network::kChallengeNonceSize];
  std::memcpy(salted, first.data(), kSha224Size);
  std::memcpy(salted + kSha224Size, challenge.Nonce, Network::kChallengeNonceSize);
  TDigest mask{};
  if (!Sha224(salted, sizeof salted, mask)) {
    return proof;
  }
  for (std::uint32_t i = 0; i < size; ++i) {
    proof.Bytes[i] = static_cast<std::uint8_t>(hash[i] ^ mask[i]);
  }
  proof.Size = size;
  // The hash is as good as the password: it does not stay in memory.
  OPENSSL_cleanse(hash.data(), hash.size());
  return proof;
}

void ForgetSecret(std::string &secret) {
  if (!secret.empty()) {
    OPENSSL_cleanse(secret.data(), secret.size());
  }
  secret.clear();
}

} // namespace Qelvane::ZMX
