// The pieces of SMTP authentication that need no connection: base64 decoding of challenges,
// HMAC-MD5 (RFC 2104) and the CRAM-MD5 and RFC 4616 PLAIN responses.
#pragma once

#include "mail/transport/net/secure_zero.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace nalvi::mail {

// Standard alphabet; characters outside it (line ends, padding, junk) are skipped and only
// whole bytes are produced.
std::string DecodeChallenge(std::string_view text);

using Md5Digest = std::array<std::uint8_t, 16>;
Md5Digest Md5(std::string_view data);
// HMAC-MD5 with a 64-byte block; a longer key is first replaced by its MD5 digest.
Md5Digest HmacMd5(std::string_view key, std::string_view data);

// The line a client sends to a CRAM-MD5 challenge (already decoded): base64 of the user name,
// a space and the HMAC-MD5 digest of the challenge as 32 lower-case hexadecimal digits.
std::string CramMd5Response(std::string_view user, std::string_view password,
                            std::string_view challenge);
// The initial response of the PLAIN mechanism: base64 of NUL, user name, NUL, password.
std::string PlainResponse(std::string_view user, std::string_view password);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// Whether a decoded LOGIN challenge asks for the user name (or, with `password`, the password),
// compared without regard to case: "Username:" as most servers send it, and "User Name" or
// "Password" with an optional NUL as the mechanism's own description has them.
bool IsLoginPrompt(std::string_view challenge, bool password);

// What an authentication mechanism needs of the session: send a line, read a reply.
class SaslConversation {
public:
  // Sends the line followed by "\r\n".
  virtual void SendLine(std::string_view line) = 0;
  // Reads one complete reply; false when none came (the connection closed, or the reply was
  // cut). A time-out raises the session's time-out error instead.
  virtual bool ReadReply() = 0;
  virtual int ReplyCode() const = 0;
  // The last reply as a whole, and its text after the code and separator (empty for a bare
  // code such as "334").
  virtual const std::string &LastResponse() const = 0;
  virtual std::string_view Challenge() const = 0;

protected:
  ~SaslConversation() = default;
};

// One authentication mechanism; the session only says "authenticate". Failures raise
// CMEVRATASMTPException with the mechanism's message and the server's last reply.
class SmtpAuthMechanism {
public:
  virtual ~SmtpAuthMechanism() = default;
  virtual const char *Name() const = 0;
  virtual void Authenticate(SaslConversation &conversation, const std::string &user,
                            const std::string &password) = 0;
};

// The mechanism of an authentication method code (1 CRAM-MD5, 2 LOGIN, 3 PLAIN, 4 NTLM); null
// for 0 (none) and unknown codes.
std::unique_ptr<SmtpAuthMechanism> MakeAuthMechanism(int method);

} // namespace nalvi::mail
