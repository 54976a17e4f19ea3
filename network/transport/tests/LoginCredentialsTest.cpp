#include "network/transport/LoginCredentials.h"

#include <crypt.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using namespace Qelvane::Network;

constexpr char kAlphabet[] = "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

TEST(LoginCredentialsTest, LoginNamesHaveFourToThirtyOneCharacters) {
  EXPECT_FALSE(IsValidLoginName(nullptr));
  EXPECT_FALSE(IsValidLoginName(""));
  EXPECT_FALSE(IsValidLoginName(std::string(3, 'n').c_str()));
  EXPECT_TRUE(IsValidLoginName(std::string(4, 'n').c_str()));
  EXPECT_TRUE(IsValidLoginName(std::string(31, 'n').c_str()));
  EXPECT_FALSE(IsValidLoginName(std::string(32, 'n').c_str()));
  EXPECT_FALSE(IsValidLoginName(std::string(500, 'n').c_str()));
}

TEST(LoginCredentialsTest, TheCostIsClampedToItsRange) {
  EXPECT_EQ(ClampBcryptCost(-7), 4);
  EXPECT_EQ(ClampBcryptCost(2), 4);
  EXPECT_EQ(ClampBcryptCost(5), 5);
  EXPECT_EQ(ClampBcryptCost(31), 31);
  EXPECT_EQ(ClampBcryptCost(40), 31);
  const std::uint8_t salt[kBcryptSaltSize] = {1, 2,  3,  4,  5,  6,  7,  8,
                                              9, 10, 11, 12, 13, 14, 15, 16};
  EXPECT_EQ(BcryptHashRaw(2, salt, "secret"), BcryptHashRaw(4, salt, "secret"));
  EXPECT_NE(BcryptHashRaw(5, salt, "secret"), BcryptHashRaw(4, salt, "secret"));
}

TEST(LoginCredentialsTest, SaltTextsMustBeTwentyTwoCharactersOfTheAlphabet) {
  const std::string good(22, 'C');
  EXPECT_EQ(BcryptHashText(4, good.c_str(), "pw").size(), kBcryptHashTextLength);
  EXPECT_EQ(BcryptHashText(4, std::string(21, 'C').c_str(), "pw"), "");
  EXPECT_EQ(BcryptHashText(4, std::string(23, 'C').c_str(), "pw"), "");
  EXPECT_EQ(BcryptHashText(4, (std::string(21, 'C') + "*").c_str(), "pw"), "");
  EXPECT_EQ(BcryptHashText(4, nullptr, "pw"), "");
  EXPECT_EQ(BcryptHashText(4, good.c_str(), nullptr), BcryptHashText(4, good.c_str(), ""));
}

TEST(LoginCredentialsTest, ThePublishedVectorPassesTheSelfTest) {
  EXPECT_TRUE(PasswordHashSelfTest());
}

TEST(LoginCredentialsTest, HashesEqualThoseOfTheSystemsCrypt) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> printable(32, 126);
  std::uniform_int_distribution<int> length(0, 80);
  std::uniform_int_distribution<int> letter(0, 63);
  // Last characters of a salt that carry no bits beyond the 16 bytes.
  constexpr char kLastSaltCharacters[] = ".Oeu";
  crypt_data data;
  for (int i = 0; i < 50; ++i) {
    std::string password(static_cast<std::size_t>(length(random)), ' ');
    for (char &c : password) {
      c = static_cast<char>(printable(random));
    }
    std::string salt;
    for (int j = 0; j < 21; ++j) {
      salt += kAlphabet[letter(random)];
    }
    salt += kLastSaltCharacters[letter(random) % 4];
    std::memset(&data, 0, sizeof data);
    const std::string setting = "$2a$05$" + salt;
    const char *expected = crypt_r(password.c_str(), setting.c_str(), &data);
    ASSERT_NE(expected, nullptr);
    ASSERT_EQ(std::strlen(expected), 60u);
    EXPECT_EQ(BcryptHashText(5, salt.c_str(), password.c_str()), std::string(expected + 29))
        << "password \"" << password << "\", salt " << salt;
  }
}

} // namespace
