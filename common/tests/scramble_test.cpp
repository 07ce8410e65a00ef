// The password scrambling and its stored form.
#include "common/scramble.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace nalvi::settings {
namespace {

// The byte each position is XORed with: the key byte shifted left by one, low eight bits kept.
unsigned char MaskAt(std::size_t position) {
  return static_cast<unsigned char>(ScrambleValue(std::string(position + 1, '\0'))[position]);
}

TEST(ScrambleValue, XorsTheShiftedKeyAndReusesTheKeyAfter32Bytes) {
  EXPECT_EQ(ScrambleValue(""), "");
  // 'q' 0x71, 'a' 0x61, '7' 0x37, 'L' 0x4C, and the last key byte 'v' 0x76.
  EXPECT_EQ(ScrambleValue(std::string(4, '\0')), "\xE2\xC2\x6E\x98");
  EXPECT_EQ(MaskAt(31), 0xEC);
  EXPECT_EQ(ScrambleValue("A"), "\xA3"); // 0x41 ^ 0xE2
  const std::string zeros(100, '\0');
  const std::string masks = ScrambleValue(zeros);
  ASSERT_EQ(masks.size(), zeros.size());
  for (std::size_t j = 32; j < masks.size(); ++j) {
    EXPECT_EQ(masks[j], masks[j % 32]) << "position " << j;
  }
}

TEST(ScrambleValue, IsItsOwnInverseForRandomBytesOfManyLengths) {
  std::mt19937 random(20261212);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t length = 0; length <= 300; ++length) {
    std::string input(length, '\0');
    for (char &c : input)
      c = static_cast<char>(byte(random));
    const std::string scrambled = ScrambleValue(input);
    ASSERT_EQ(scrambled.size(), length);
    if (length >= 8) {
      EXPECT_NE(scrambled, input);
    }
    ASSERT_EQ(ScrambleValue(scrambled), input) << "length " << length;
  }
}

TEST(StoredPassword, OrdinaryPasswordsAreTheScrambledStringAndRoundTrip) {
  for (const std::string &password :
       {std::string(), std::string("secret"), std::string("P@ss w0rd!\xE9\xFF"),
        std::string(254, 'x'), std::string("0123456789abcdefghijklmnopqrstuvwxyz")}) {
    const StoredPassword stored = EncodePassword(password);
    EXPECT_EQ(stored.form, StoredPasswordForm::String);
    EXPECT_EQ(stored.bytes, ScrambleValue(password));
    EXPECT_EQ(stored.bytes.find('\0'), std::string::npos);
    EXPECT_EQ(DecodePassword(stored.bytes), password);
  }
}

TEST(StoredPassword, EveryZeroProducingByteAtEveryKeyPositionRoundTripsInBinaryForm) {
  // One byte at each position of the key (and past it), every value: binary form exactly when
  // that byte scrambles to zero, and the password always comes back whole.
  for (std::size_t position = 0; position < 34; ++position) {
    for (int value = 0; value < 256; ++value) {
      std::string password(position + 3, 'a');
      password[position] = static_cast<char>(value);
      const StoredPassword stored = EncodePassword(password);
      // The filler 'a' is odd and every mask is even, so only the chosen byte can give zero.
      const bool hasZero = static_cast<unsigned char>(value) == MaskAt(position);
      EXPECT_EQ(stored.form, hasZero ? StoredPasswordForm::Binary : StoredPasswordForm::String);
      EXPECT_EQ(stored.bytes.size(), password.size());
      ASSERT_EQ(DecodePassword(stored.bytes), password) << position << " " << value;
    }
  }
}

TEST(StoredPassword, CommonLettersCanScrambleToZero) {
  // 'n' is twice the third key byte '7' (0x37 << 1 = 0x6E), 'B' twice '!' at position 7.
  for (const std::string &password : {std::string("abn"), std::string("1234567B"),
                                      std::string(32, 'z') + "\xE2" /* 'q' again at 32 */}) {
    const StoredPassword stored = EncodePassword(password);
    EXPECT_EQ(stored.form, StoredPasswordForm::Binary) << password;
    EXPECT_EQ(DecodePassword(stored.bytes), password);
  }
}

} // namespace
} // namespace nalvi::settings
