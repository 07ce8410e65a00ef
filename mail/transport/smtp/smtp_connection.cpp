/*
 * Runs one SMTP session as a state machine over an SmtpChannel. Connect or ConnectOver installs
 * the channel, then RunSession calls Dispatch until the state reaches Ready. Each Dispatch reads
 * one complete reply and hands it to the handler of the state whose command it answers. Handlers
 * check the code and send the next command through SendCommand, which records the next state;
 * otherwise they raise the state's message. SendMail repeats the loop from MAIL FROM to DATA,
 * streams the rendered mail through a DataWriter, then sends the final dot and reads its reply.
 */
#include "mail/transport/smtp/smtp_connection.h"

#include "mail/transport/mime_message.h"
#include "mail/transport/net/socket_shim.h"
#include "mail/transport/smtp/reply_buffer.h"

#include <optional>

namespace nalvi::mail {

namespace {

// The most a DataWriter holds before sending; a single piece of at least this size goes out in a
// send of its own.
constexpr std::size_t kSendChunk = 64 * 1024;

CMEVRATASMTPException Failure(MailMessage message, std::string_view response) {
  return CMEVRATASMTPException(message, WidenBytes(response));
}

// Upper-cases ASCII only, without the locale, so keywords and mechanism names compare the same on
// every machine.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    c = Upper(c);
  return out;
}

// CR, LF or NUL would end a command early and let the rest pass for a command of its own.
void CheckCommandText(std::string_view text, const char16_t *field) {
  // The three-byte view includes the NUL: a plain "\r\n\0" literal would end at its first NUL and
  // never search for one.
  if (text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    CheckText(WidenBytes(text), field); // raises with the field and the text shown
}

void CheckEnvelopeAddress(std::string_view address, const char16_t *field) {
  CheckCommandText(address, field);
  // The address is sent between "<" and ">", so a bracket inside it would end the path early.
  if (address.find_first_of("<>") != std::string_view::npos)
    throw CMEVRATASMTPException(MailMessage::InvalidAddress,
                                std::u16string(field) + u": " + WidenBytes(address));
}

} // namespace

// ---- SmtpCapabilities ----

SmtpCapabilities SmtpCapabilities::Parse(std::string_view reply) {
  SmtpCapabilities caps;
  std::size_t start = 0;
  bool first = true;
  // Lines are split on CRLF. The last line may lack one; start then lands at size + 2, past the
  // end, which ends the loop.
  while (start < reply.size()) {
    std::size_t end = reply.find("\r\n", start);
    if (end == std::string_view::npos) end = reply.size();
    const std::string_view line = reply.substr(start, end - start);
    start = end + 2;
    if (first) { // the server's name and greeting
      first = false;
      continue;
    }
    // A line needs the code, its separator and at least one keyword byte; the first four bytes
    // ("250-" or "250 ") are dropped unexamined.
    if (line.size() < 5) continue;
    std::string_view rest = line.substr(4);
    // The keyword ends at a space or "=", so "AUTH=LOGIN PLAIN" and "AUTH LOGIN PLAIN" both give
    // AUTH with parameters "LOGIN PLAIN".
    const std::size_t space = rest.find_first_of(" =");
    const std::string keyword = UpperCase(rest.substr(0, space));
    const std::string_view parameters =
        space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    if (keyword == "STARTTLS") {
      caps.startTls = true;
    } else if (keyword == "8BITMIME") {
      caps.eightBitMime = true;
    } else if (keyword == "SMTPUTF8") {
      caps.smtpUtf8 = true;
    } else if (keyword == "PIPELINING") {
      caps.pipelining = true;
    } else if (keyword == "SIZE") {
      caps.sizeOffered = true;
      // Only leading digits count: "SIZE 35882577" gives 35882577, while a bare "SIZE" gives 0.
      // Accumulation stops at the first non-digit, or once value passes the bound, before another
      // multiplication by ten.
      std::uint64_t value = 0;
      for (const char c : parameters) {
        if (c < '0' || c > '9' || value > 0xFFFFFFFFFFFull) break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
      }
      caps.maxSize = value;
    } else if (keyword == "AUTH") {
      std::size_t at = 0;
      while (at < parameters.size()) {
        std::size_t next = parameters.find(' ', at);
        if (next == std::string_view::npos) next = parameters.size();
        // Repeated spaces give empty tokens, which are skipped. Names are upper-cased, repeats are
        // dropped and at most 64 are kept, in the server's order.
        if (next > at) {
          std::string name = UpperCase(parameters.substr(at, next - at));
          if (!caps.OffersAuth(name) && caps.authMechanisms.size() < 64)
            caps.authMechanisms.push_back(std::move(name));
        }
        at = next + 1;
      }
    }
  }
  return caps;
}

bool SmtpCapabilities::OffersAuth(std::string_view mechanism) const {
  // Stored names are already upper case, so upper-casing the wanted name makes the comparison
  // case-blind.
  const std::string wanted = UpperCase(mechanism);
  for (const std::string &m : authMechanisms)
    if (m == wanted) return true;
  return false;
}

const char *SmtpStateName(SmtpState state) {
  switch (state) {
  case SmtpState::Closed: return "closed";
  case SmtpState::Greeting: return "greeting";
  case SmtpState::Ehlo: return "EHLO";
  case SmtpState::Helo: return "HELO";
  case SmtpState::StartTls: return "STARTTLS";
  case SmtpState::Auth: return "AUTH";
  case SmtpState::Ready: return "ready";
  case SmtpState::MailFrom: return "MAIL FROM";
  case SmtpState::RcptTo: return "RCPT TO";
  case SmtpState::Data: return "DATA";
  case SmtpState::Message: return "message";
  case SmtpState::EndOfMessage: return "end of message";
  case SmtpState::Quit: return "QUIT";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

// ---- the session ----

CMEVRATASMTPConnection::~CMEVRATASMTPConnection() {
  try {
    // Disconnect closes the transport before it raises, so the transport ends up closed even when
    // QUIT fails.
    Disconnect(true);
  } catch (...) {
    // A failing QUIT while the connection goes away concerns no one.
  }
  WipeString(proxyPassword_);
}

void CMEVRATASMTPConnection::SetProxyPassword(const std::string &password) {
  WipeString(proxyPassword_);
  proxyPassword_ = password;
}

void CMEVRATASMTPConnection::SetState(SmtpState next) {
  state_ = next;
}

MailMessage CMEVRATASMTPConnection::FailureOf(SmtpState state) {
  switch (state) {
  case SmtpState::Greeting: return MailMessage::UnexpectedLoginResponse;
  case SmtpState::Ehlo: return MailMessage::UnexpectedEhloResponse;
  case SmtpState::Helo: return MailMessage::UnexpectedHeloResponse;
  case SmtpState::StartTls: return MailMessage::UnexpectedStartTlsResponse;
  case SmtpState::MailFrom: return MailMessage::UnexpectedMailFromResponse;
  case SmtpState::RcptTo: return MailMessage::UnexpectedRcptToResponse;
  case SmtpState::Data: return MailMessage::UnexpectedDataResponse;
  case SmtpState::EndOfMessage: return MailMessage::UnexpectedEndOfMessageResponse;
  case SmtpState::Quit: return MailMessage::UnexpectedQuitResponse;
  // States without a command of their own (Closed, Auth, Ready, Message) fall back to the login
  // message.
  default: return MailMessage::UnexpectedLoginResponse;
  }
}

void CMEVRATASMTPConnection::Fail(MailMessage message) {
  // The exception carries the server's last reply, so the caller sees what the server actually
  // said.
  throw Failure(message, lastResponse_);
}

void CMEVRATASMTPConnection::SendBytes(std::string_view bytes) {
  if (!channel_) throw CMEVRATASMTPException::FromSystemError(10057); // WSAENOTCONN
  channel_->Write(bytes, timeout_);
}

void CMEVRATASMTPConnection::SendCommand(std::string_view line, SmtpState next) {
  std::string command(line);
  command += "\r\n";
  SendBytes(command);
  // The state advances only after the whole command was written; a failed write keeps the previous
  // state.
  SetState(next);
}

void CMEVRATASMTPConnection::SendLine(std::string_view line) {
  std::string command(line);
  command += "\r\n";
  try {
    SendBytes(command);
  } catch (...) {
    // Wiped on both paths because the line may carry a credential; the rethrow keeps the channel's
    // own exception.
    WipeString(command);
    throw;
  }
  WipeString(command); // it may hold a credential
}

std::string_view CMEVRATASMTPConnection::Challenge() const {
  // "334 text": what follows the code and its separator; nothing for a bare "334".
  return lastResponse_.size() > 4 ? std::string_view(lastResponse_).substr(4) : std::string_view();
}

bool CMEVRATASMTPConnection::ReadResponse() {
  // Without a channel, the read fails as a closed connection would.
  if (!channel_) return false;
  ReplyBuffer reply;
  for (;;) {
    std::size_t received = 0;
    // Each read fills the buffer's free room. The loop ends only on a complete reply, a close, an
    // over-long reply or a time-out.
    const SmtpChannel::ReadResult result =
        channel_->Read(reply.space(), reply.room(), timeout_, received);
    if (result == SmtpChannel::ReadResult::TimedOut) {
      lastResponse_ = reply.Text();
      throw Failure(MailMessage::TimedOut, lastResponse_);
    }
    // lastReplyCode_ changes only on a complete reply, so after a false return it still holds the
    // previous reply's code.
    if (result == SmtpChannel::ReadResult::Closed) {
      lastResponse_ = reply.Text();
      return false;
    }
    switch (reply.Commit(received)) {
    case ReplyBuffer::State::Incomplete: break;
    case ReplyBuffer::State::TooLong:
      // An endless reply fails as a closed connection would.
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
  // The code is compared only when ReadResponse delivered a complete reply.
  return ReadResponse() && lastReplyCode_ == expected;
}

bool CMEVRATASMTPConnection::ReadCommandResponse(int expected1, int expected2) {
  return ReadResponse() && (lastReplyCode_ == expected1 || lastReplyCode_ == expected2);
}

void CMEVRATASMTPConnection::CloseTransport() {
  if (channel_) channel_->Close();
  // The reset leaves channel_ null, and SendBytes, ReadResponse and IsTls test for that.
  channel_.reset();
}

// ---- the dispatcher and the handlers ----

void CMEVRATASMTPConnection::Dispatch() {
  // The state of the command being answered, taken before the handler changes state_.
  const SmtpState state = state_;
  if (!ReadResponse()) Fail(FailureOf(state));
  switch (state) {
  case SmtpState::Greeting: OnGreeting(); break;
  case SmtpState::Ehlo: OnEhlo(); break;
  case SmtpState::Helo: OnHelo(); break;
  case SmtpState::StartTls: OnStartTls(); break;
  case SmtpState::MailFrom: OnMailFrom(); break;
  case SmtpState::RcptTo: OnRcptTo(); break;
  case SmtpState::Data: OnData(); break;
  case SmtpState::EndOfMessage: OnEndOfMessage(); break;
  // States with no handler (Closed, Auth, Ready, Message, Quit) end the session here.
  default: Fail(FailureOf(state));
  }
}

void CMEVRATASMTPConnection::SendEhlo() {
  // Cleared before every EHLO, so after STARTTLS only what the server offers over the encrypted
  // connection counts.
  capabilities_ = SmtpCapabilities();
  SendCommand("EHLO " + helo_, SmtpState::Ehlo);
}

void CMEVRATASMTPConnection::OnGreeting() {
  if (lastReplyCode_ != 220) Fail(MailMessage::UnexpectedLoginResponse);
  // EHLO when there is something to learn from it: an authentication to run, or a STARTTLS to
  // look for; HELO otherwise, as the oldest servers expect.
  const bool wantEhlo = authMethod_ != AuthNone || (!IsTls() && startTls_ != StartTlsPolicy::Never);
  // Example: AuthNone over SSL sends HELO; AuthNone on a plain connection with policy Auto sends
  // EHLO to look for STARTTLS.
  if (wantEhlo)
    SendEhlo();
  else
    SendCommand("HELO " + helo_, SmtpState::Helo);
}

void CMEVRATASMTPConnection::OnEhlo() {
  if (lastReplyCode_ != 250) {
    // A server that knows no EHLO: without authentication or a required STARTTLS, HELO will do.
    if (authMethod_ == AuthNone && startTls_ != StartTlsPolicy::Require && !heloFallback_ &&
        lastReplyCode_ >= 500 && lastReplyCode_ < 600) {
      // Example: a 502 to EHLO, with AuthNone and policy Auto, sends HELO. Once the flag is set, a
      // later refused EHLO in the same session fails instead.
      heloFallback_ = true;
      SendCommand("HELO " + helo_, SmtpState::Helo);
      return;
    }
    Fail(MailMessage::UnexpectedEhloResponse);
  }
  capabilities_ = SmtpCapabilities::Parse(lastResponse_);
  // The upgrade happens only on a plain connection. After the handshake, EHLO is sent again; this
  // test then sees IsTls true and goes on.
  if (!IsTls() && startTls_ != StartTlsPolicy::Never && capabilities_.startTls) {
    SendCommand("STARTTLS", SmtpState::StartTls);
    return;
  }
  // Require without an offer ends the session before any credential is sent.
  if (!IsTls() && startTls_ == StartTlsPolicy::Require) Fail(MailMessage::StartTlsNotOffered);
  AfterIdentified();
}

void CMEVRATASMTPConnection::OnHelo() {
  if (lastReplyCode_ != 250) Fail(MailMessage::UnexpectedHeloResponse);
  AfterIdentified();
}

void CMEVRATASMTPConnection::OnStartTls() {
  if (lastReplyCode_ != 220) Fail(MailMessage::UnexpectedStartTlsResponse);
  // The handshake runs on the same channel, and its failures raise from StartTls with the
  // channel's codes.
  channel_->StartTls(host_, timeout_);
  // What the server said before the upgrade counts for nothing now.
  SendEhlo();
}

void CMEVRATASMTPConnection::AfterIdentified() {
  // During Auth the mechanism reads its replies through the SaslConversation methods, not through
  // Dispatch.
  SetState(SmtpState::Auth);
  // With no mechanism object there is no authentication. Anything Authenticate raises ends
  // RunSession.
  if (std::unique_ptr<SmtpAuthMechanism> mechanism = MakeAuthMechanism(authMethod_))
    mechanism->Authenticate(*this, user_, password_);
  SetState(SmtpState::Ready);
}

void CMEVRATASMTPConnection::OnMailFrom() {
  if (lastReplyCode_ != 250) Fail(MailMessage::UnexpectedMailFromResponse);
  // nextRecipient_ sends one RCPT TO per reply. Two recipients give MAIL FROM, RCPT a, RCPT b,
  // DATA; with none, DATA follows MAIL FROM directly.
  if (nextRecipient_ < recipients_.size())
    SendCommand("RCPT TO:<" + recipients_[nextRecipient_++] + ">", SmtpState::RcptTo);
  else
    SendCommand("DATA", SmtpState::Data);
}

void CMEVRATASMTPConnection::OnRcptTo() {
  // Both 250 and 251 (the server will forward) accept the recipient.
  if (lastReplyCode_ != 250 && lastReplyCode_ != 251) Fail(MailMessage::UnexpectedRcptToResponse);
  if (nextRecipient_ < recipients_.size())
    SendCommand("RCPT TO:<" + recipients_[nextRecipient_++] + ">", SmtpState::RcptTo);
  else
    SendCommand("DATA", SmtpState::Data);
}

void CMEVRATASMTPConnection::OnData() {
  if (lastReplyCode_ != 354) Fail(MailMessage::UnexpectedDataResponse);
  // Until the final dot is sent the server reads everything as message data: a failure in
  // between (a part that cannot be rendered, a broken send) leaves no way to end the session
  // politely, and ending the data would deliver a cut message. Disconnect then just closes.
  SetState(SmtpState::Message);
}

void CMEVRATASMTPConnection::OnEndOfMessage() {
  if (lastReplyCode_ != 250) Fail(MailMessage::UnexpectedEndOfMessageResponse);
  // The session returns to Ready, so another SendMail can follow on the same connection.
  SetState(SmtpState::Ready);
}

// ---- Connect ----

void CMEVRATASMTPConnection::BeginSession(const std::string &userName,
                                          const std::string &password) {
  // A session still open is ended with QUIT first.
  if (connected_) Disconnect(true);
  // Cleared so that no reply from an earlier session is reported for this one.
  lastResponse_.clear();
  lastReplyCode_ = 0;
  // Checked before anything is sent (or even connected).
  CheckCommandText(heloHostName_, u"EHLO name");
  CheckCommandText(userName, u"User name");
  CheckCommandText(password, u"Password");
}

void CMEVRATASMTPConnection::Connect(const std::string &host, int authMethod,
                                     const std::string &userName, const std::string &password,
                                     int port, bool useSsl) {
  BeginSession(userName, password);
  SocketChannelSettings settings;
  settings.useSsl = useSsl;
  settings.verify = sslVerify_;
  settings.trustedFile = trustedFile_;
  settings.proxyType = proxyType_;
  settings.proxyHost = proxyHost_;
  settings.proxyPort = proxyPort_;
  settings.proxyUser = proxyUser_;
  settings.proxyPassword = proxyPassword_;
  settings.userAgent = userAgent_;
  settings.bindAddress = bindAddress_;
  settings.timeout = timeout_;
  settings.cancel = cancel_;
  auto channel = std::make_unique<SocketChannel>();
  // settings holds a copy of the proxy password, wiped whether Open succeeds or raises.
  try {
    channel->Open(host, port, settings);
  } catch (...) {
    WipeString(settings.proxyPassword);
    throw;
  }
  WipeString(settings.proxyPassword);
  // channel_ is set only after Open succeeded, so a failed open leaves no channel behind.
  channel_ = std::move(channel);
  RunSession(host, authMethod, userName, password);
}

void CMEVRATASMTPConnection::ConnectOver(std::unique_ptr<SmtpChannel> channel,
                                         const std::string &host, int authMethod,
                                         const std::string &userName, const std::string &password) {
  BeginSession(userName, password);
  // The channel is taken as it is; no proxy, SSL or time-out settings are applied to it.
  channel_ = std::move(channel);
  RunSession(host, authMethod, userName, password);
}

void CMEVRATASMTPConnection::RunSession(const std::string &host, int authMethod,
                                        const std::string &userName, const std::string &password) {
  // Set before the first read so that Disconnect, on failure, closes this channel.
  connected_ = true;
  host_ = host;
  authMethod_ = authMethod;
  heloFallback_ = false;
  // "auto", the default, takes the machine's name from shim::HostName; an empty result becomes
  // "localhost".
  helo_ = heloHostName_ == "auto" ? shim::HostName() : heloHostName_;
  if (helo_.empty()) helo_ = "localhost";
  user_ = userName;
  password_ = password;
  try {
    SetState(SmtpState::Greeting);
    // Every handler either sends a command with a new state or raises, so the loop ends at Ready
    // or by an exception.
    while (state_ != SmtpState::Ready)
      Dispatch();
  } catch (const CMEVRATASMTPException &e) {
    // The password is wiped on both exits; user_ is kept.
    WipeString(password_);
    // A server that let the time run out would only let it run out again for QUIT.
    try {
      // A QUIT failure is swallowed so that the original exception is the one rethrown.
      Disconnect(e.Code() != MakeMailResult(MailMessage::TimedOut) &&
                 e.Code() != MakeMailResult(MailMessage::Cancelled));
    } catch (const CMEVRATASMTPException &) {
    }
    throw;
  }
  WipeString(password_);
}

// ---- SendMail ----

// Passes the rendered data to the connection in sends of a useful size.
class CMEVRATASMTPConnection::DataWriter final : public MailDataSink {
public:
  explicit DataWriter(CMEVRATASMTPConnection &c) : c_(c) { pending_.reserve(kSendChunk); }
  void Write(std::string_view bytes) override {
    // Example with 64 KiB chunks: 60 KiB pending plus 10 KiB flushes the 60 and keeps the 10. A
    // 100 KiB piece flushes pending first, then goes out whole, so the order is kept.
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
  const std::string from = message.FromAddress();
  std::vector<std::string> recipients = message.Recipients();
  // Nothing is sent for a mail whose envelope could smuggle a command.
  CheckEnvelopeAddress(from, u"From");
  for (const std::string &r : recipients)
    CheckEnvelopeAddress(r, u"Recipient");
  // A transaction starts only from Ready, never in the middle of another one or during
  // authentication.
  if (!connected_ || !channel_ || state_ != SmtpState::Ready)
    throw CMEVRATASMTPException::FromSystemError(10057); // WSAENOTCONN
  recipients_ = std::move(recipients);
  nextRecipient_ = 0;
  SendCommand("MAIL FROM:<" + from + ">", SmtpState::MailFrom);
  // Each reply to MAIL FROM, RCPT TO and DATA is handled here; OnData moves to Message, which ends
  // the loop.
  while (state_ != SmtpState::Message)
    Dispatch();
  DataWriter writer(*this);
  // If Render raises mid-data, the state stays Message and Disconnect will not send QUIT.
  message.Render(writer);
  writer.Flush();
  // SendCommand appends CRLF, so "\r\n.\r\n" follows the data.
  SendCommand("\r\n.", SmtpState::EndOfMessage);
  // Reads the single reply to the final dot; OnEndOfMessage returns the session to Ready.
  Dispatch();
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
    // Recipients come in To, Cc, Bcc order, each address converted to the ANSI code page.
    for (const RecipientType kind : {RecipientType::To, RecipientType::Cc, RecipientType::Bcc})
      for (std::size_t i = 0; i < m_.GetNumberOfRecipients(kind); ++i)
        all.push_back(MimePlatform().toAnsi(m_.GetRecipient(i, kind).email));
    return all;
  }
  void Render(MailDataSink &sink) const override {
    CMimeMessageReader reader(m_);
    // An empty piece from the reader ends the data.
    for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next())
      sink.Write(piece);
  }

private:
  const CMEVRATASMTPMessage &m_;
};

} // namespace

void CMEVRATASMTPConnection::SendMail(const CMEVRATASMTPMessage &message) {
  // Names as well as addresses: a line break in a display name would start a header line.
  message.CheckAddresses();
  SendMail(MessageSource(message));
}

// ---- Disconnect ----

void CMEVRATASMTPConnection::Disconnect(bool graceful) {
  std::optional<CMEVRATASMTPException> failure;
  // While in Message the server takes everything as data, so QUIT is skipped.
  const bool inData = state_ == SmtpState::Message;
  if (connected_ && graceful && !inData && channel_) {
    try {
      SendCommand("QUIT", SmtpState::Quit);
      if (!ReadCommandResponse(221))
        failure = Failure(MailMessage::UnexpectedQuitResponse, lastResponse_);
    } catch (const CMEVRATASMTPException &e) {
      // The failure is only kept here, so the transport still closes before it is raised.
      failure = e;
    }
  }
  connected_ = false;
  SetState(SmtpState::Closed);
  CloseTransport();
  if (failure) throw *failure;
}

} // namespace nalvi::mail
