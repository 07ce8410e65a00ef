// The four authentication mechanisms, each a small class behind SmtpAuthMechanism.
#include "mail/transport/net/wsocket.h"
#include "mail/transport/smtp/ntlm_client.h"
#include "mail/transport/smtp/smtp_auth.h"
#include "mail/transport/smtp_exception.h"

#include <cstring>

namespace nalvi::mail {

namespace {

// Carries the widened last response into the exception, so Describe can put it where "%1" appears.
// Because it is noreturn, each `if (!…) Fail(…)` step can be followed directly by the next step.
[[noreturn]] void Fail(SaslConversation &c, MailMessage message) {
  throw CMEVRATASMTPException(message, WidenBytes(c.LastResponse()));
}

bool Expect(SaslConversation &c, int code) {
  // A failed read short-circuits, so ReplyCode is consulted only after a reply was actually read.
  return c.ReadReply() && c.ReplyCode() == code;
}

// A line that holds a secret: wiped once sent.
void SendSecret(SaslConversation &c, std::string line) {
  // The line is wiped whether SendLine returns or throws. The rethrow keeps the original exception
  // for the caller.
  try {
    c.SendLine(line);
  } catch (...) {
    WipeString(line);
    throw;
  }
  WipeString(line);
}

class LoginMechanism final : public SmtpAuthMechanism {
public:
  const char *Name() const override { return "LOGIN"; }
  // Each step has its own message number (525 to 529), so a failure names the exact step. Only the
  // password goes through SendSecret; the user name is sent as an ordinary line.
  void Authenticate(SaslConversation &c, const std::string &user,
                    const std::string &password) override {
    c.SendLine("AUTH LOGIN");
    if (!Expect(c, 334)) Fail(c, MailMessage::UnexpectedAuthLoginResponse);
    // The second argument to IsLoginPrompt is false for the user-name prompt and true for the
    // password prompt.
    if (!IsLoginPrompt(DecodeChallenge(c.Challenge()), false))
      Fail(c, MailMessage::UnexpectedAuthLoginUsernameRequest);
    c.SendLine(Base64OneLine(user));
    if (!Expect(c, 334)) Fail(c, MailMessage::UnexpectedAuthLoginUsernameResponse);
    if (!IsLoginPrompt(DecodeChallenge(c.Challenge()), true))
      Fail(c, MailMessage::UnexpectedAuthLoginPasswordRequest);
    SendSecret(c, Base64OneLine(password));
    // Anything but 235 after the password, such as the "535 …" refusal the tests expect, gives
    // 529.
    if (!Expect(c, 235)) Fail(c, MailMessage::UnexpectedAuthLoginPasswordResponse);
  }
};

class PlainMechanism final : public SmtpAuthMechanism {
public:
  const char *Name() const override { return "PLAIN"; }
  // The decision rests on the first 334 challenge. Only the literal "username:", in any case,
  // selects the field-by-field dialogue; a bare or empty 334 takes the single-response path.
  void Authenticate(SaslConversation &c, const std::string &user,
                    const std::string &password) override {
    c.SendLine("AUTH PLAIN");
    if (!Expect(c, 334)) Fail(c, MailMessage::UnexpectedAuthPlainResponse);
    if (!EqualsIgnoreCase(c.Challenge(), "username:")) {
      // What servers following RFC 4616 do: an empty challenge, answered with the whole
      // credential (NUL, user name, NUL, password) in base64.
      SendSecret(c, PlainResponse(user, password));
      // A refusal here and a refusal after the older dialogue both give 534.
      if (!Expect(c, 235)) Fail(c, MailMessage::UnexpectedAuthPlainPasswordResponse);
      return;
    }
    // The older dialogue of servers that ask for each field in clear text.
    c.SendLine(user);
    if (!Expect(c, 334)) Fail(c, MailMessage::UnexpectedAuthPlainUsernameResponse);
    if (!EqualsIgnoreCase(c.Challenge(), "password:"))
      Fail(c, MailMessage::UnexpectedAuthPlainPasswordRequest);
    SendSecret(c, password);
    if (!Expect(c, 235)) Fail(c, MailMessage::UnexpectedAuthPlainPasswordResponse);
  }
};

class CramMd5Mechanism final : public SmtpAuthMechanism {
public:
  const char *Name() const override { return "CRAM-MD5"; }
  // A reply other than 334 to AUTH CRAM-MD5 gives 535; a reply other than 235 to the computed
  // answer gives 536.
  void Authenticate(SaslConversation &c, const std::string &user,
                    const std::string &password) override {
    c.SendLine("AUTH CRAM-MD5");
    if (!Expect(c, 334)) Fail(c, MailMessage::UnexpectedCramMd5Response);
    const std::string challenge = DecodeChallenge(c.Challenge());
    c.SendLine(CramMd5Response(user, password, challenge));
    if (!Expect(c, 235)) Fail(c, MailMessage::UnexpectedCramMd5DigestResponse);
  }
};

// NTLM through the system's security package; the tokens travel over the conversation.
class NtlmMechanism final : public SmtpAuthMechanism, private NtlmClient {
public:
  const char *Name() const override { return "NTLM"; }
  // The user name and password are ignored; NtlmClient drives the exchange.
  void Authenticate(SaslConversation &c, const std::string &, const std::string &) override {
    // The phase callbacks receive no conversation argument, so they reach it through this member.
    // It is valid only for the duration of NtlmAuthenticate.
    conversation_ = &c;
    const std::uint32_t result = NtlmAuthenticate();
    conversation_ = nullptr;
    // A nonzero result is thrown as the complete value, not as a message number, so Describe takes
    // the system or platform branch for it.
    if (result != 0) throw CMEVRATASMTPException(result, WidenBytes(c.LastResponse()));
  }

private:
  // Facility 7 with number 59. Describe therefore asks the system for the text of 59.
  static constexpr std::uint32_t kUnexpectedNetworkError = 0x80070000u | 59u;

  // Exceptions are turned into their result values because the NtlmClient callbacks report failure
  // by return value.
  std::uint32_t NtlmAuthPhase1(const std::uint8_t *token, std::size_t length) override {
    try {
      conversation_->SendLine(
          "AUTH NTLM " + Base64OneLine(std::string(reinterpret_cast<const char *>(token), length)));
    } catch (const CMEVRATASMTPException &e) {
      return e.Code();
    }
    return 0;
  }
  std::uint32_t NtlmAuthPhase2(std::uint8_t *buffer, std::size_t size,
                               std::size_t &length) override {
    try {
      if (!Expect(*conversation_, 334)) return kUnexpectedNetworkError;
    } catch (const CMEVRATASMTPException &e) {
      return e.Code();
    }
    const std::string challenge = DecodeChallenge(conversation_->Challenge());
    // Length always reports the whole decoded challenge, even when only `size` bytes fit. The
    // caller can detect truncation by comparing length with size.
    length = challenge.size();
    std::memcpy(buffer, challenge.data(), challenge.size() < size ? challenge.size() : size);
    return 0;
  }
  std::uint32_t NtlmAuthPhase3(const std::uint8_t *token, std::size_t length) override {
    try {
      conversation_->SendLine(
          Base64OneLine(std::string(reinterpret_cast<const char *>(token), length)));
      // A reply other than 235 after the final token is reported as the fixed network result, not
      // as a table message.
      if (!Expect(*conversation_, 235)) return kUnexpectedNetworkError;
    } catch (const CMEVRATASMTPException &e) {
      return e.Code();
    }
    return 0;
  }

  SaslConversation *conversation_ = nullptr;
};

} // namespace

// 1 is CRAM-MD5, 2 LOGIN, 3 PLAIN, 4 NTLM. Any other value, including 0, gives null, which the
// caller has to check.
std::unique_ptr<SmtpAuthMechanism> MakeAuthMechanism(int method) {
  switch (method) {
  case 1: return std::make_unique<CramMd5Mechanism>();
  case 2: return std::make_unique<LoginMechanism>();
  case 3: return std::make_unique<PlainMechanism>();
  case 4: return std::make_unique<NtlmMechanism>();
  default: return nullptr;
  }
}

} // namespace nalvi::mail
