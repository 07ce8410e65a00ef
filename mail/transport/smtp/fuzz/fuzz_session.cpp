// libFuzzer target: a whole SMTP session (greeting, EHLO, STARTTLS, each authentication
// mechanism, MAIL, RCPT, DATA, QUIT) against scripted server bytes over an in-memory channel.
//
// Input: one byte of settings (authentication method, STARTTLS policy, whether the TLS
// upgrade succeeds), then the server's bytes, cut into reads whose sizes come from the bytes
// themselves (a length byte before each piece; 0 means "no answer in time").
//
// Every outcome must be a success or a CMEVRATASMTPException of the table (or a system or SSPI
// result); no other exception, no crash, no endless loop. With STARTTLS required, no AUTH and
// no MAIL may be sent before the upgrade.
#include "mail/transport/smtp/smtp_connection.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nalvi::mail;

class ScriptedChannel final : public SmtpChannel {
public:
  ScriptedChannel(const std::uint8_t *data, std::size_t size, bool tlsWorks, bool requireTls)
      : data_(data), size_(size), tlsWorks_(tlsWorks), requireTls_(requireTls) {}

  void Write(std::string_view bytes, long) override {
    if (closed_) throw CMEVRATASMTPException::FromSystemError(10054);
    if (requireTls_ && !tls_ && (bytes.rfind("AUTH", 0) == 0 || bytes.rfind("MAIL", 0) == 0))
      std::abort(); // a credential or a mail before the required upgrade
    written_ += bytes.size();
  }
  ReadResult Read(char *buffer, std::size_t size, long, std::size_t &received) override {
    received = 0;
    if (closed_ || at_ >= size_) return ReadResult::Closed;
    std::size_t n = data_[at_++];
    if (n == 0) return ReadResult::TimedOut;
    if (n > size_ - at_) n = size_ - at_;
    if (n > size) n = size;
    if (n == 0) return ReadResult::Closed;
    std::memcpy(buffer, data_ + at_, n);
    at_ += n;
    received = n;
    return ReadResult::Data;
  }
  void StartTls(const std::string &, long) override {
    if (!tlsWorks_) throw CMEVRATASMTPException(MailMessage::FailedSslConnect, u"no handshake");
    tls_ = true;
  }
  bool IsTls() const override { return tls_; }
  void Close() override { closed_ = true; }

private:
  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool tlsWorks_;
  bool requireTls_;
  bool tls_ = false;
  bool closed_ = false;
  std::size_t written_ = 0;
};

struct FuzzMail final : MailSource {
  std::string FromAddress() const override { return "from@example.test"; }
  std::vector<std::string> Recipients() const override {
    return {"a@example.test", "b@example.test"};
  }
  void Render(MailDataSink &sink) const override { sink.Write("Subject: fuzz\r\n\r\n..body\r\n"); }
};

void CheckOutcome(const CMEVRATASMTPException &e) {
  const std::uint32_t code = e.Code();
  const std::uint32_t facility = MailResultFacility(code);
  if (facility == kFacilityInterface) {
    if (MailMessageText(MailResultCode(code)) == nullptr) std::abort();
    return;
  }
  if (facility == kFacilitySystem) return;
  if (code == 0x80090302u) return; // NTLM without the system's security package
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t settings = data[0];
  const int auth = settings % 5;
  const int policy = (settings / 5) % 3;
  const bool tlsWorks = (settings / 15) % 2 == 0;
  using P = CMEVRATASMTPConnection::StartTlsPolicy;
  const P startTls = policy == 0 ? P::Auto : policy == 1 ? P::Require : P::Never;
  CMEVRATASMTPConnection connection;
  connection.SetHeloHostName("fuzz.test");
  connection.SetStartTls(startTls);
  try {
    connection.ConnectOver(
        std::make_unique<ScriptedChannel>(data + 1, size - 1, tlsWorks, startTls == P::Require),
        "mail.example.test", auth, "user", "password");
    if (startTls == P::Require && !connection.IsTls()) std::abort();
    connection.SendMail(FuzzMail());
    connection.Disconnect(true);
  } catch (const CMEVRATASMTPException &e) {
    CheckOutcome(e);
  }
  // Any other exception escapes and ends the run as a finding.
  return 0;
}
