/*
 * Applies a repeating XOR mask from the shifted key bytes to a byte string, and chooses binary
 * form for a scrambled password whenever the result holds a zero byte.
 */
#include "common/scramble.h"

namespace nalvi::settings {

std::string ScrambleValue(std::string_view bytes) {
  std::string result(bytes.size(), '\0');
  for (std::size_t j = 0; j < bytes.size(); ++j) {
    const auto keyByte = static_cast<unsigned char>(kScrambleKey[j % kScrambleKey.size()]);
    // The shift leaves every mask even, so only an even input byte can scramble to zero.
    const auto mask = static_cast<unsigned char>(keyByte << 1);
    result[j] = static_cast<char>(static_cast<unsigned char>(bytes[j]) ^ mask);
  }
  return result;
}

StoredPassword EncodePassword(std::string_view password) {
  StoredPassword stored{StoredPasswordForm::String, ScrambleValue(password)};
  if (stored.bytes.find('\0') != std::string::npos) stored.form = StoredPasswordForm::Binary;
  return stored;
}

} // namespace nalvi::settings
