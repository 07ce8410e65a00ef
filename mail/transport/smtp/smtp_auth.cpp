/*
 * Authentication helpers that need no connection: base64 decoding of server challenges, MD5
 * through OpenSSL's EVP interface, HMAC-MD5 built on it, the CRAM-MD5 and PLAIN responses, and the
 * ASCII case-blind comparison that recognises LOGIN prompts. Buffers that held a password are
 * wiped with WipeString before the functions return.
 */
#include "mail/transport/smtp/smtp_auth.h"

#include "mail/transport/net/wsocket.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace nalvi::mail {

std::string DecodeChallenge(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  unsigned accumulator = 0;
  int bits = 0;
  for (const char ch : text) {
    int v;
    if (ch >= 'A' && ch <= 'Z')
      v = ch - 'A';
    else if (ch >= 'a' && ch <= 'z')
      v = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9')
      v = ch - '0' + 52;
    else if (ch == '+')
      v = 62;
    else if (ch == '/')
      v = 63;
    else
      continue;
    // Each character adds six bits, and a byte is written whenever eight are waiting. Four
    // characters give three bytes; two give one byte, and the last four bits are dropped.
    accumulator = (accumulator << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((accumulator >> bits) & 0xFF);
    }
    accumulator &= 0xFF; // only the bits not yet written matter
  }
  return out;
}

Md5Digest Md5(std::string_view data) {
  Md5Digest digest{};
  unsigned length = 0;
  // EVP_Digest must succeed and report exactly 16 bytes, or an exception is thrown instead of
  // returning a digest.
  if (EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
      length != digest.size())
    throw std::runtime_error("MD5 is not available");
  return digest;
}

Md5Digest HmacMd5(std::string_view key, std::string_view data) {
  constexpr std::size_t kBlock = 64;
  std::string k(key);
  if (k.size() > kBlock) {
    const Md5Digest d = Md5(k);
    k.assign(reinterpret_cast<const char *>(d.data()), d.size());
  }
  // The key, or its digest, is padded with zeros to the 64-byte block and then mixed with the
  // inner and outer pad bytes.
  k.resize(kBlock, '\0');
  std::string inner(kBlock, '\0');
  std::string outer(kBlock, '\0');
  for (std::size_t i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<char>(k[i] ^ 0x36);
    outer[i] = static_cast<char>(k[i] ^ 0x5C);
  }
  inner.append(data);
  const Md5Digest innerDigest = Md5(inner);
  outer.append(reinterpret_cast<const char *>(innerDigest.data()), innerDigest.size());
  const Md5Digest result = Md5(outer);
  // The key is the password: no copy of it outlives the call.
  WipeString(k);
  WipeString(inner);
  WipeString(outer);
  return result;
}

std::string CramMd5Response(std::string_view user, std::string_view password,
                            std::string_view challenge) {
  static constexpr char kHex[] = "0123456789abcdef";
  const Md5Digest digest = HmacMd5(password, challenge);
  std::string line(user);
  line += ' ';
  for (const std::uint8_t b : digest) {
    // Each digest byte becomes two lower-case digits, high nibble first: 0xA7 gives "a7".
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
  return Base64OneLine(line);
}

std::string PlainResponse(std::string_view user, std::string_view password) {
  // The leading NUL leaves the authorisation identity empty; user "u" and password "p" make the
  // four bytes NUL, u, NUL, p.
  std::string message(1, '\0');
  message.append(user);
  message += '\0';
  message.append(password);
  std::string response = Base64OneLine(message);
  WipeString(message);
  return response;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded; any other byte must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsLoginPrompt(std::string_view challenge, bool password) {
  // A single trailing NUL is dropped, so "Password:" followed by a NUL still matches.
  if (!challenge.empty() && challenge.back() == '\0') challenge.remove_suffix(1);
  if (password)
    return EqualsIgnoreCase(challenge, "password:") || EqualsIgnoreCase(challenge, "password");
  return EqualsIgnoreCase(challenge, "username:") || EqualsIgnoreCase(challenge, "user name");
}

} // namespace nalvi::mail
