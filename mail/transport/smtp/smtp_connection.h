// One SMTP session: connects (plain or SSL, directly or through a proxy), reads the greeting,
// introduces itself, upgrades to TLS where the server offers STARTTLS, authenticates, sends
// one mail and closes with QUIT. Every failure is a CMEVRATASMTPException carrying a result
// value and the server's last reply.
//
// The session is a state machine: SetState is the only place the state changes, and one
// dispatcher reads each complete reply and hands it to the handler of the current state, which
// sends the next command and names the next state. Every wait (connect, TLS handshake, each
// reply, each write) is bounded by the time-out.
//
// Text parameters are byte strings in the ANSI code page (the caller converts from UTF-16);
// commands are sent exactly as formatted, nothing added.
#pragma once

#include "mail/transport/smtp/smtp_auth.h"
#include "mail/transport/smtp/smtp_channel.h"
#include "mail/transport/smtp_exception.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::mail {

class CMEVRATASMTPMessage;

// Where a mail's data goes: the bytes that follow DATA, already dot-stuffed.
class MailDataSink {
public:
  virtual void Write(std::string_view bytes) = 0;

protected:
  ~MailDataSink() = default;
};

// A mail as the session needs it: envelope addresses and its data rendered into a sink.
class MailSource {
public:
  virtual std::string FromAddress() const = 0;
  // To, then Cc, then Bcc addresses (bcc ones get RCPT TO and appear in no header).
  virtual std::vector<std::string> Recipients() const = 0;
  // Writes the header, the blank line and the body (dot-stuffed, without the final dot line).
  // Raises CMEVRATASMTPException (513, 514, 515) when a part cannot be rendered.
  virtual void Render(MailDataSink &sink) const = 0;

protected:
  ~MailSource() = default;
};

// What the server's EHLO reply offers, parsed once.
struct SmtpCapabilities {
  bool startTls = false;
  bool eightBitMime = false;
  bool smtpUtf8 = false;
  bool pipelining = false;
  bool sizeOffered = false;
  std::uint64_t maxSize = 0; // SIZE's limit; 0 when none is given
  // The AUTH mechanisms by name, upper case, in the server's order.
  std::vector<std::string> authMechanisms;

  // Reads the lines after the first ("250-name greets you"): keyword and parameters each, the
  // keyword without regard to case. Unknown keywords and malformed lines are skipped.
  static SmtpCapabilities Parse(std::string_view ehloReply);
  bool OffersAuth(std::string_view mechanism) const;
};

enum class SmtpState {
  Closed,
  Greeting,     // waiting for 220
  Ehlo,         // EHLO sent
  Helo,         // HELO sent
  StartTls,     // STARTTLS sent, 220 expected; then the handshake and EHLO again
  Auth,         // the mechanism's own exchange
  Ready,        // authenticated: a mail transaction may start
  MailFrom,     // MAIL FROM sent
  RcptTo,       // a RCPT TO sent
  Data,         // DATA sent, 354 expected
  Message,      // the message's data is being sent (the server reads everything as data)
  EndOfMessage, // the final dot sent
  Quit,         // QUIT sent
};
const char *SmtpStateName(SmtpState state);

class CMEVRATASMTPConnection : private SaslConversation {
public:
  enum AuthMethod { AuthNone = 0, AuthCramMd5 = 1, AuthLogin = 2, AuthPlain = 3, AuthNtlm = 4 };
  enum ProxyType { ProxyNone = 0, ProxySocks4 = 1, ProxySocks5 = 2, ProxyHttp = 3 };
  // STARTTLS on a connection without SSL: Auto upgrades when the server offers it, Require
  // fails (549) when it does not, Never keeps the plain connection.
  enum class StartTlsPolicy { Auto, Require, Never };

  CMEVRATASMTPConnection() = default;
  CMEVRATASMTPConnection(const CMEVRATASMTPConnection &) = delete;
  CMEVRATASMTPConnection &operator=(const CMEVRATASMTPConnection &) = delete;
  // Closes the session with QUIT; a failure of that never reaches the caller.
  virtual ~CMEVRATASMTPConnection();

  // Opens the session and authenticates; on failure closes what was opened and raises. Text
  // that would break a command (CR, LF or NUL in the EHLO name, the user name or the password)
  // is refused (551) before anything is sent.
  void Connect(const std::string &host, int authMethod, const std::string &userName,
               const std::string &password, int port = 25, bool useSsl = false);
  // The same session over a channel that is already open (tests and the session fuzzer).
  void ConnectOver(std::unique_ptr<SmtpChannel> channel, const std::string &host, int authMethod,
                   const std::string &userName, const std::string &password);
  // One complete mail transaction: MAIL FROM, RCPT TO for every to, cc and bcc address, DATA,
  // the rendered message and the final dot. Addresses with CR, LF, NUL, "<" or ">" are refused
  // (551) before MAIL FROM. On failure the connection stays open for its owner to close.
  void SendMail(const CMEVRATASMTPMessage &message);
  void SendMail(const MailSource &message);
  // When connected and graceful: QUIT, expecting 221 (not when a send failed in the middle of
  // the message data: then the server would read QUIT as data). Always closes; raises a QUIT
  // failure only after closing.
  void Disconnect(bool graceful = true);

  bool IsConnected() const { return connected_; }
  SmtpState GetState() const { return state_; }
  const SmtpCapabilities &GetCapabilities() const { return capabilities_; }
  bool IsTls() const { return channel_ && channel_->IsTls(); }
  const std::string &GetLastCommandResponse() const { return lastResponse_; }
  int GetLastCommandResponseCode() const { return lastReplyCode_; }

  void SetHeloHostName(const std::string &name) { heloHostName_ = name; }
  const std::string &GetHeloHostName() const { return heloHostName_; }
  void SetTimeout(long milliseconds) { timeout_ = milliseconds; }
  long GetTimeout() const { return timeout_; }
  void SetStartTls(StartTlsPolicy policy) { startTls_ = policy; }
  StartTlsPolicy GetStartTls() const { return startTls_; }
  void SetProxyType(int type) { proxyType_ = type; }
  int GetProxyType() const { return proxyType_; }
  void SetProxyHost(const std::string &host) { proxyHost_ = host; }
  const std::string &GetProxyHost() const { return proxyHost_; }
  void SetProxyPort(int port) { proxyPort_ = port; }
  int GetProxyPort() const { return proxyPort_; }
  void SetBindAddress(const std::string &address) { bindAddress_ = address; }
  const std::string &GetBindAddress() const { return bindAddress_; }
  void SetProxyUserName(const std::string &user) { proxyUser_ = user; }
  const std::string &GetProxyUserName() const { return proxyUser_; }
  void SetProxyPassword(const std::string &password);
  void SetUserAgent(const std::string &agent) { userAgent_ = agent; }
  const std::string &GetUserAgent() const { return userAgent_; }
  // SSL certificate checking (also for STARTTLS), on by default; off only where the account
  // asks for it ("SSLNoVerify" = 1) for a server with a self-signed certificate.
  void SetSslVerify(bool verify) { sslVerify_ = verify; }
  bool GetSslVerify() const { return sslVerify_; }
  // A flag another thread sets to end the session soon (552): every wait watches it.
  void SetCancelFlag(const std::atomic<bool> *cancel) { cancel_ = cancel; }
  // A PEM file of further trusted certificates (a private authority), empty for none.
  void SetTrustedCertificateFile(const std::string &path) { trustedFile_ = path; }

  // Progress of a send; nothing in this system reacts to it.
  virtual bool OnSendProgress(std::uint32_t /*sent*/, std::uint32_t /*total*/) { return true; }

protected:
  // Reads a reply and succeeds when its code is one of the expected ones.
  virtual bool ReadCommandResponse(int expected1, int expected2);
  virtual bool ReadCommandResponse(int expected);
  // Reads one complete reply into lastResponse and lastReplyCode; false on a closed connection
  // or on a reply over 1 MiB (what arrived is kept as lastResponse). A reply that does not come
  // within the time-out raises 550 with what arrived.
  virtual bool ReadResponse();

private:
  class DataWriter;
  // The only place the state changes.
  void SetState(SmtpState next);
  // Reads the reply to the current state's command and runs its handler; a missing reply fails
  // with the state's message.
  void Dispatch();
  void OnGreeting();
  void OnEhlo();
  void OnHelo();
  void OnStartTls();
  void OnMailFrom();
  void OnRcptTo();
  void OnData();
  void OnEndOfMessage();
  void AfterIdentified();
  void SendEhlo();
  void SendCommand(std::string_view line, SmtpState next);
  // Sends every byte (the channel raises its failures).
  void SendBytes(std::string_view bytes);
  // Ends an earlier session and refuses text that would break a command.
  void BeginSession(const std::string &userName, const std::string &password);
  void RunSession(const std::string &host, int authMethod, const std::string &userName,
                  const std::string &password);
  void CloseTransport();
  [[noreturn]] void Fail(MailMessage message);
  static MailMessage FailureOf(SmtpState state);

  // SaslConversation, for the authentication mechanisms.
  void SendLine(std::string_view line) override;
  bool ReadReply() override { return ReadResponse(); }
  int ReplyCode() const override { return lastReplyCode_; }
  const std::string &LastResponse() const override { return lastResponse_; }
  std::string_view Challenge() const override;

  std::unique_ptr<SmtpChannel> channel_;
  SmtpState state_ = SmtpState::Closed;
  SmtpCapabilities capabilities_;
  bool connected_ = false;
  bool heloFallback_ = false; // EHLO refused without authentication: HELO tried once
  std::string host_;
  std::string helo_;
  int authMethod_ = AuthNone;
  std::string user_;
  std::string password_; // only while the session authenticates, wiped after
  std::vector<std::string> recipients_;
  std::size_t nextRecipient_ = 0;
  std::string lastResponse_;
  std::string heloHostName_ = "auto";
  long timeout_ = 60000;
  int lastReplyCode_ = 0;
  StartTlsPolicy startTls_ = StartTlsPolicy::Auto;
  int proxyType_ = ProxyNone;
  std::string proxyHost_;
  int proxyPort_ = 1080;
  std::string bindAddress_;
  std::string proxyUser_;
  std::string proxyPassword_;
  std::string userAgent_;
  bool sslVerify_ = true;
  std::string trustedFile_;
  const std::atomic<bool> *cancel_ = nullptr;
};

} // namespace nalvi::mail
