#include "mail/transport/smtp/smtp_connection.h"

#include "mail/transport/mime_message.h"
#include "mail/transport/smtp/reply_buffer.h"
#include "mail/transport/smtp/smtp_auth.h"

#include <cstring>
#include <optional>

namespace nalvi::mail {

namespace {
constexpr int kUnexpectedNetworkError = 59;
constexpr std::size_t kSendChunk = 64 * 1024;

CMEVRATASMTPException Failure(MailMessage message, std::string_view response) {
  return CMEVRATASMTPException(message, WidenBytes(response));
}
} // namespace

CMEVRATASMTPConnection::~CMEVRATASMTPConnection() {
  try {
    Disconnect(true);
  } catch (...) {
    // A failing QUIT while the connection goes away concerns no one.
  }
}

void CMEVRATASMTPConnection::Fail(MailMessage message) {
  throw Failure(message, lastResponse_);
}

std::string CMEVRATASMTPConnection::GetOpenSSLError() {
  return SslErrorDescription();
}

void CMEVRATASMTPConnection::SendBytes(std::string_view bytes) {
  const char *p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const std::size_t n = left < kSendChunk ? left : kSendChunk;
    std::size_t sent;
    if (useSsl_) {
      const long r = sslSocket_ ? sslSocket_->Send(p, n) : -1;
      if (r <= 0) throw Failure(MailMessage::FailedSslSend, GetOpenSSLError());
      sent = static_cast<std::size_t>(r);
    } else {
      try {
        sent = socket_.Send(p, n);
      } catch (const CWSocketException &e) {
        throw CMEVRATASMTPException::FromSystemError(e.error());
      }
    }
    p += sent;
    left -= sent;
  }
}

bool CMEVRATASMTPConnection::ReadResponse() {
  ReplyBuffer reply;
  for (;;) {
    bool readable;
    try {
      readable =
          useSsl_ && sslSocket_ ? sslSocket_->IsReadable(timeout_) : socket_.IsReadable(timeout_);
    } catch (const CWSocketException &e) {
      throw CMEVRATASMTPException::FromSystemError(e.error());
    }
    if (!readable) {
      lastResponse_ = reply.Text();
      return false;
    }
    std::size_t received;
    if (useSsl_ && sslSocket_) {
      const long n = sslSocket_->Receive(reply.space(), reply.room());
      if (n <= 0) {
        if (sslSocket_->WantsRead()) continue;
        throw Failure(MailMessage::FailedSslReceive, GetOpenSSLError());
      }
      received = static_cast<std::size_t>(n);
    } else {
      try {
        received = socket_.Receive(reply.space(), reply.room());
      } catch (const CWSocketException &e) {
        throw CMEVRATASMTPException::FromSystemError(e.error());
      }
      if (received == 0) {
        lastResponse_ = reply.Text();
        return false;
      }
    }
    switch (reply.Commit(received)) {
    case ReplyBuffer::State::Incomplete: break;
    case ReplyBuffer::State::TooLong:
      // An endless reply fails as a silent server would.
      lastResponse_ = reply.Text();
      return false;
    case ReplyBuffer::State::Complete:
      lastResponse_ = reply.Text();
      lastReplyCode_ = reply.code();
      return true;
    }
  }
}

bool CMEVRATASMTPConnection::ReadCommandResponse(int expected) {
  return ReadResponse() && lastReplyCode_ == expected;
}

bool CMEVRATASMTPConnection::ReadCommandResponse(int expected1, int expected2) {
  return ReadResponse() && (lastReplyCode_ == expected1 || lastReplyCode_ == expected2);
}

void CMEVRATASMTPConnection::CloseTransport() {
  if (sslSocket_) sslSocket_->Close();
  socket_.Close();
  sslSocket_.reset();
  sslContext_.reset();
}

void CMEVRATASMTPConnection::OpenAndConnect(const std::string &host, int port) {
  try {
    socket_.Create();
    if (useSsl_) {
      sslContext_ = std::make_unique<SslContext>();
      sslSocket_ = std::make_unique<SslSocket>();
      bool ok = sslContext_->Create(sslVerify_);
      if (ok && !trustedFile_.empty()) ok = sslContext_->AddTrustedFile(trustedFile_);
      if (!ok || !sslSocket_->Create(*sslContext_, socket_)) {
        const std::string details = GetOpenSSLError();
        CloseTransport();
        throw Failure(MailMessage::FailedSslCreate, details);
      }
    }
    if (!bindAddress_.empty()) socket_.Bind(bindAddress_);

    const std::string &user = proxyUser_;
    const std::string noUser;
    const std::string &password = proxyUser_.empty() ? noUser : proxyPassword_;
    std::string proxyResponse;
    bool ok = true;
    MailMessage sslMessage = MailMessage::FailedSslConnect;
    switch (proxyType_) {
    case ProxySocks4:
      sslMessage = MailMessage::FailedSslSocks4;
      if (useSsl_)
        ok = sslSocket_->ConnectViaSocks4(host, port, proxyHost_, proxyPort_, timeout_);
      else
        socket_.ConnectViaSocks4(host, port, proxyHost_, proxyPort_, timeout_);
      break;
    case ProxySocks5:
      sslMessage = MailMessage::FailedSslSocks5;
      if (useSsl_)
        ok = sslSocket_->ConnectViaSocks5(host, port, proxyHost_, proxyPort_, user, password,
                                          timeout_);
      else
        socket_.ConnectViaSocks5(host, port, proxyHost_, proxyPort_, user, password, timeout_);
      break;
    case ProxyHttp:
      sslMessage = MailMessage::FailedSslHttpProxy;
      if (useSsl_)
        ok = sslSocket_->ConnectViaHttpProxy(host, port, proxyHost_, proxyPort_, proxyResponse,
                                             user, password, timeout_, userAgent_);
      else
        socket_.ConnectViaHttpProxy(host, port, proxyHost_, proxyPort_, proxyResponse, user,
                                    password, timeout_, userAgent_);
      break;
    default:
      if (useSsl_)
        ok = sslSocket_->Connect(host, port);
      else
        socket_.Connect(host, port);
      break;
    }
    if (!ok) {
      const std::string details = GetOpenSSLError();
      CloseTransport();
      throw Failure(sslMessage, details);
    }
  } catch (const CWSocketException &e) {
    CloseTransport();
    throw CMEVRATASMTPException::FromSystemError(e.error());
  }
}

void CMEVRATASMTPConnection::Connect(const std::string &host, int authMethod,
                                     const std::string &userName, const std::string &password,
                                     int port, bool useSsl) {
  if (connected_) Disconnect(true);
  useSsl_ = useSsl;
  lastResponse_.clear();
  lastReplyCode_ = 0;
  OpenAndConnect(host, port);
  connected_ = true;

  try {
    if (!ReadCommandResponse(220)) Fail(MailMessage::UnexpectedLoginResponse);
    std::string helo = heloHostName_;
    if (helo == "auto") helo = shim::HostName();
    if (authMethod == AuthNone) {
      SendBytes("HELO " + helo + "\r\n");
      if (!ReadCommandResponse(250)) Fail(MailMessage::UnexpectedHeloResponse);
    } else {
      SendBytes("EHLO " + helo + "\r\n");
      if (!ReadCommandResponse(250)) Fail(MailMessage::UnexpectedEhloResponse);
      switch (authMethod) {
      case AuthCramMd5: DoAuthCramMd5(userName, password); break;
      case AuthLogin: DoAuthLogin(userName, password); break;
      case AuthPlain: DoAuthPlain(userName, password); break;
      case AuthNtlm: DoAuthNtlm(); break;
      default: break;
      }
    }
  } catch (const CMEVRATASMTPException &) {
    try {
      Disconnect(true);
    } catch (const CMEVRATASMTPException &) {
    }
    throw;
  }
}

void CMEVRATASMTPConnection::DoAuthLogin(const std::string &user, const std::string &password) {
  SendBytes("AUTH LOGIN\r\n");
  if (!ReadCommandResponse(334)) Fail(MailMessage::UnexpectedAuthLoginResponse);
  if (!IsLoginPrompt(DecodeChallenge(std::string_view(lastResponse_).substr(4)), false))
    Fail(MailMessage::UnexpectedAuthLoginUsernameRequest);
  SendBytes(Base64OneLine(user) + "\r\n");
  if (!ReadCommandResponse(334)) Fail(MailMessage::UnexpectedAuthLoginUsernameResponse);
  if (!IsLoginPrompt(DecodeChallenge(std::string_view(lastResponse_).substr(4)), true))
    Fail(MailMessage::UnexpectedAuthLoginPasswordRequest);
  SendBytes(Base64OneLine(password) + "\r\n");
  if (!ReadCommandResponse(235)) Fail(MailMessage::UnexpectedAuthLoginPasswordResponse);
}

void CMEVRATASMTPConnection::DoAuthPlain(const std::string &user, const std::string &password) {
  SendBytes("AUTH PLAIN\r\n");
  if (!ReadCommandResponse(334)) Fail(MailMessage::UnexpectedAuthPlainResponse);
  const std::string_view challenge = std::string_view(lastResponse_).substr(4);
  if (!EqualsIgnoreCase(challenge, "username:")) {
    // What servers following RFC 4616 do: an empty challenge, answered with the whole
    // credential (NUL, user name, NUL, password) in base64.
    SendBytes(PlainResponse(user, password) + "\r\n");
    if (!ReadCommandResponse(235)) Fail(MailMessage::UnexpectedAuthPlainPasswordResponse);
    return;
  }
  // The older dialogue of servers that ask for each field in clear text.
  SendBytes(user + "\r\n");
  if (!ReadCommandResponse(334)) Fail(MailMessage::UnexpectedAuthPlainUsernameResponse);
  if (!EqualsIgnoreCase(std::string_view(lastResponse_).substr(4), "password:"))
    Fail(MailMessage::UnexpectedAuthPlainPasswordRequest);
  SendBytes(password + "\r\n");
  if (!ReadCommandResponse(235)) Fail(MailMessage::UnexpectedAuthPlainPasswordResponse);
}

void CMEVRATASMTPConnection::DoAuthCramMd5(const std::string &user, const std::string &password) {
  SendBytes("AUTH CRAM-MD5\r\n");
  if (!ReadCommandResponse(334)) Fail(MailMessage::UnexpectedCramMd5Response);
  const std::string challenge = DecodeChallenge(std::string_view(lastResponse_).substr(4));
  SendBytes(CramMd5Response(user, password, challenge) + "\r\n");
  if (!ReadCommandResponse(235)) Fail(MailMessage::UnexpectedCramMd5DigestResponse);
}

void CMEVRATASMTPConnection::DoAuthNtlm() {
  const std::uint32_t result = NtlmAuthenticate();
  if (result != 0) throw CMEVRATASMTPException(result, WidenBytes(lastResponse_));
}

namespace {
std::uint32_t SystemResult(int error) {
  return 0x80070000u | static_cast<std::uint32_t>(error);
}
} // namespace

std::uint32_t CMEVRATASMTPConnection::NtlmAuthPhase1(const std::uint8_t *token,
                                                     std::size_t length) {
  try {
    SendBytes("AUTH NTLM " +
              Base64OneLine(std::string(reinterpret_cast<const char *>(token), length)) + "\r\n");
  } catch (const CMEVRATASMTPException &e) {
    return e.Code();
  }
  return 0;
}

std::uint32_t CMEVRATASMTPConnection::NtlmAuthPhase2(std::uint8_t *buffer, std::size_t size,
                                                     std::size_t &length) {
  try {
    if (!ReadCommandResponse(334)) return SystemResult(kUnexpectedNetworkError);
  } catch (const CMEVRATASMTPException &e) {
    return e.Code();
  }
  const std::string challenge = DecodeChallenge(std::string_view(lastResponse_).substr(4));
  length = challenge.size();
  std::memcpy(buffer, challenge.data(), challenge.size() < size ? challenge.size() : size);
  return 0;
}

std::uint32_t CMEVRATASMTPConnection::NtlmAuthPhase3(const std::uint8_t *token,
                                                     std::size_t length) {
  try {
    SendBytes(Base64OneLine(std::string(reinterpret_cast<const char *>(token), length)) + "\r\n");
    if (!ReadCommandResponse(235)) return SystemResult(kUnexpectedNetworkError);
  } catch (const CMEVRATASMTPException &e) {
    return e.Code();
  }
  return 0;
}

// Passes the rendered data to the connection in sends of a useful size.
class CMEVRATASMTPConnection::DataWriter final : public MailDataSink {
public:
  explicit DataWriter(CMEVRATASMTPConnection &c) : c_(c) { pending_.reserve(kSendChunk); }
  void Write(std::string_view bytes) override {
    if (pending_.size() + bytes.size() > kSendChunk) Flush();
    if (bytes.size() >= kSendChunk)
      c_.SendBytes(bytes);
    else
      pending_.append(bytes);
  }
  void Flush() {
    if (!pending_.empty()) c_.SendBytes(pending_);
    pending_.clear();
  }

private:
  CMEVRATASMTPConnection &c_;
  std::string pending_;
};

void CMEVRATASMTPConnection::SendMail(const MailSource &message) {
  SendBytes("MAIL FROM:<" + message.FromAddress() + ">\r\n");
  if (!ReadCommandResponse(250)) Fail(MailMessage::UnexpectedMailFromResponse);
  for (const std::string &recipient : message.Recipients()) {
    SendBytes("RCPT TO:<" + recipient + ">\r\n");
    if (!ReadCommandResponse(250, 251)) Fail(MailMessage::UnexpectedRcptToResponse);
  }
  SendBytes("DATA\r\n");
  if (!ReadCommandResponse(354)) Fail(MailMessage::UnexpectedDataResponse);
  // Until the final dot is sent the server reads everything as message data: a failure in
  // between (a part that cannot be rendered, a broken send) leaves no way to end the session
  // politely, and ending the data would deliver a cut message. Disconnect then just closes.
  inData_ = true;
  DataWriter writer(*this);
  message.Render(writer);
  writer.Flush();
  SendBytes("\r\n.\r\n");
  inData_ = false;
  if (!ReadCommandResponse(250)) Fail(MailMessage::UnexpectedEndOfMessageResponse);
}

namespace {

// A built message as the mail transaction takes it: addresses in the ANSI code page, the data
// streamed from the message's reader (a large attachment is never held whole).
class MessageSource final : public MailSource {
public:
  explicit MessageSource(const CMEVRATASMTPMessage &m) : m_(m) {}
  std::string FromAddress() const override { return MimePlatform().toAnsi(m_.GetFrom().email); }
  std::vector<std::string> Recipients() const override {
    std::vector<std::string> all;
    for (const RecipientType kind : {RecipientType::To, RecipientType::Cc, RecipientType::Bcc})
      for (std::size_t i = 0; i < m_.GetNumberOfRecipients(kind); ++i)
        all.push_back(MimePlatform().toAnsi(m_.GetRecipient(i, kind).email));
    return all;
  }
  void Render(MailDataSink &sink) const override {
    CMimeMessageReader reader(m_);
    for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next())
      sink.Write(piece);
  }

private:
  const CMEVRATASMTPMessage &m_;
};

} // namespace

void CMEVRATASMTPConnection::SendMail(const CMEVRATASMTPMessage &message) {
  SendMail(MessageSource(message));
}

void CMEVRATASMTPConnection::Disconnect(bool graceful) {
  std::optional<CMEVRATASMTPException> failure;
  if (connected_ && graceful && !inData_) {
    try {
      SendBytes("QUIT\r\n");
      if (!ReadCommandResponse(221))
        failure = Failure(MailMessage::UnexpectedQuitResponse, lastResponse_);
    } catch (const CMEVRATASMTPException &e) {
      failure = e;
    }
  }
  connected_ = false;
  inData_ = false;
  CloseTransport();
  if (failure) throw *failure;
}

} // namespace nalvi::mail
