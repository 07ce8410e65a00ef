// The scrambling of the stored SMTP password and the form in which it is stored.
//
// ScrambleValue XORs every byte with its key byte shifted left by one bit (low eight bits kept);
// the key restarts after 32 bytes. XOR makes the operation its own inverse, so the same call
// turns a stored value back into the password. It works on bytes: the controller's ANSI text,
// and in the composer the same text converted to the system code page.
//
// Stored form of "Layout" in "Sorvanam\":
// - Normally the scrambled bytes, as a REG_SZ string.
// - A password byte equal to twice its key byte (mod 256) scrambles to a zero byte, which a
//   registry string cannot hold (the string would end there). The scrambled bytes of such a
//   password are stored instead as a REG_BINARY value of exactly that length, with no
//   terminator. Binary data never collides with a string value, so every stored value reads back
//   unambiguously, and both programs decode either form with ScrambleValue.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nalvi::settings {

inline constexpr std::string_view kScrambleKey = "qa7Lw%2!xbRF#8n4*^pzTeYc?uMs$6Hv";
static_assert(kScrambleKey.size() == 32);

// The longest password that is stored (in bytes): the settings store's string limit.
inline constexpr std::size_t kMaxPasswordBytes = 254;

// Same length as the input; ScrambleValue(ScrambleValue(x)) == x.
std::string ScrambleValue(std::string_view bytes);

enum class StoredPasswordForm { String, Binary };

struct StoredPassword {
  StoredPasswordForm form;
  std::string bytes; // the scrambled bytes, without terminator
};

// The stored form of a password given as bytes of the system code page.
StoredPassword EncodePassword(std::string_view password);

// The password back from the stored bytes of either form.
inline std::string DecodePassword(std::string_view storedBytes) {
  return ScrambleValue(storedBytes);
}

} // namespace nalvi::settings
