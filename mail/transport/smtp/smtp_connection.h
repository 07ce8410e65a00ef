// One SMTP session: connects (plain or SSL, directly or through a proxy), reads the greeting,
// introduces itself, authenticates, sends one mail and closes with QUIT. Every failure is a
// CMEVRATASMTPException carrying a result value and the server's last reply.
//
// Text parameters are byte strings in the ANSI code page (the caller converts from UTF-16);
// commands are sent exactly as formatted, nothing added.
#pragma once

#include "mail/transport/net/ssl_socket.h"
#include "mail/transport/net/wsocket.h"
#include "mail/transport/smtp/ntlm_client.h"
#include "mail/transport/smtp_exception.h"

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

class CMEVRATASMTPConnection : public NtlmClient {
public:
  enum AuthMethod { AuthNone = 0, AuthCramMd5 = 1, AuthLogin = 2, AuthPlain = 3, AuthNtlm = 4 };
  enum ProxyType { ProxyNone = 0, ProxySocks4 = 1, ProxySocks5 = 2, ProxyHttp = 3 };

  CMEVRATASMTPConnection() = default;
  // Closes the session with QUIT; a failure of that never reaches the caller.
  ~CMEVRATASMTPConnection() override;

  // Opens the session and authenticates; on failure closes what was opened and raises.
  void Connect(const std::string &host, int authMethod, const std::string &userName,
               const std::string &password, int port = 25, bool useSsl = false);
  // One complete mail transaction: MAIL FROM, RCPT TO for every to, cc and bcc address, DATA,
  // the rendered message and the final dot. On failure the connection stays open for its owner
  // to close.
  void SendMail(const CMEVRATASMTPMessage &message);
  void SendMail(const MailSource &message);
  // When connected and graceful: QUIT, expecting 221 (not when a send failed in the middle of
  // the message data: then the server would read QUIT as data). Always closes; raises a QUIT
  // failure only after closing.
  void Disconnect(bool graceful = true);

  bool IsConnected() const { return connected_; }
  const std::string &GetLastCommandResponse() const { return lastResponse_; }
  int GetLastCommandResponseCode() const { return lastReplyCode_; }

  void SetHeloHostName(const std::string &name) { heloHostName_ = name; }
  const std::string &GetHeloHostName() const { return heloHostName_; }
  void SetTimeout(long milliseconds) { timeout_ = milliseconds; }
  long GetTimeout() const { return timeout_; }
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
  void SetProxyPassword(const std::string &password) { proxyPassword_ = password; }
  const std::string &GetProxyPassword() const { return proxyPassword_; }
  void SetUserAgent(const std::string &agent) { userAgent_ = agent; }
  const std::string &GetUserAgent() const { return userAgent_; }
  // SSL certificate checking, on by default; off only where the account asks for it
  // ("SSLNoVerify" = 1) for a server with a self-signed certificate.
  void SetSslVerify(bool verify) { sslVerify_ = verify; }
  bool GetSslVerify() const { return sslVerify_; }
  // A PEM file of further trusted certificates (a private authority), empty for none.
  void SetTrustedCertificateFile(const std::string &path) { trustedFile_ = path; }

  // NTLM token transport over this session.
  std::uint32_t NtlmAuthPhase1(const std::uint8_t *token, std::size_t length) override;
  std::uint32_t NtlmAuthPhase2(std::uint8_t *buffer, std::size_t size,
                               std::size_t &length) override;
  std::uint32_t NtlmAuthPhase3(const std::uint8_t *token, std::size_t length) override;

  // Progress of a send; nothing in this system reacts to it.
  virtual bool OnSendProgress(std::uint32_t /*sent*/, std::uint32_t /*total*/) { return true; }

protected:
  // Reads a reply and succeeds when its code is one of the expected ones.
  virtual bool ReadCommandResponse(int expected1, int expected2);
  virtual bool ReadCommandResponse(int expected);
  // Reads one complete reply into lastResponse and lastReplyCode; false on time-out, on a closed
  // connection or on a reply over 1 MiB (what arrived is kept as lastResponse).
  virtual bool ReadResponse();
  virtual std::string GetOpenSSLError();

private:
  class DataWriter;
  // Sends every byte: socket failures raise facility 7, SSL ones 546.
  void SendBytes(std::string_view bytes);
  void OpenAndConnect(const std::string &host, int port);
  void CloseTransport();
  void DoAuthLogin(const std::string &user, const std::string &password);
  void DoAuthPlain(const std::string &user, const std::string &password);
  void DoAuthCramMd5(const std::string &user, const std::string &password);
  void DoAuthNtlm();
  [[noreturn]] void Fail(MailMessage message);

  std::unique_ptr<SslContext> sslContext_;
  std::unique_ptr<SslSocket> sslSocket_;
  bool useSsl_ = false;
  CWSocket socket_;
  bool connected_ = false;
  bool inData_ = false; // between DATA's 354 and the final dot
  std::string lastResponse_;
  std::string heloHostName_ = "auto";
  long timeout_ = 60000;
  int lastReplyCode_ = 0;
  int proxyType_ = ProxyNone;
  std::string proxyHost_;
  int proxyPort_ = 1080;
  std::string bindAddress_;
  std::string proxyUser_;
  std::string proxyPassword_;
  std::string userAgent_;
  bool sslVerify_ = true;
  std::string trustedFile_;
};

} // namespace nalvi::mail
