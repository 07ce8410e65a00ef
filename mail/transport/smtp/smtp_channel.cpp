/*
 * SocketChannel carries a session's bytes over a socket, optionally inside SSL. Open stores the
 * settings and connects directly or through a SOCKS 4, SOCKS 5 or HTTP proxy (proxyType 1, 2 or
 * 3), then switches the socket to non-blocking; StartTls later wraps an open plain connection.
 * Write and Read do their own waiting through Wait, using deadlines and the cancel flag from the
 * stored settings. Connect and handshake failures close the channel before throwing
 * CMEVRATASMTPException. Read and Write need an open socket, or they throw system error 10038.
 */
#include "mail/transport/smtp/smtp_channel.h"

#include "mail/transport/smtp/smtp_auth.h"
#include "mail/transport/smtp_exception.h"

#include <chrono>

namespace nalvi::mail {

namespace {

using Clock = std::chrono::steady_clock;

CMEVRATASMTPException Failure(MailMessage message, std::string_view details) {
  return CMEVRATASMTPException(message, WidenBytes(details));
}

long Remaining(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<long>(left) : 0;
}

Clock::time_point DeadlineAfter(long milliseconds) {
  // A zero or negative time-out means one day (86400000 ms), not an immediate deadline.
  return Clock::now() + std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 86400000L);
}

} // namespace

SocketChannel::~SocketChannel() {
  Close();
  WipeString(settings_.proxyPassword);
}

void SocketChannel::MakeSsl(const SocketChannelSettings &settings) {
  context_ = std::make_unique<SslContext>();
  ssl_ = std::make_unique<SslSocket>();
  bool ok = context_->Create(settings.verify);
  if (ok && !settings.trustedFile.empty()) ok = context_->AddTrustedFile(settings.trustedFile);
  // A failure while building the context, adding the trusted file or attaching to the socket ends
  // the same way: the error text is taken first, while the SSL objects still exist, and then the
  // channel is closed.
  if (!ok || !ssl_->Create(*context_, socket_)) {
    const std::string details = SslErrorDescription();
    Close();
    throw Failure(MailMessage::FailedSslCreate, details);
  }
  ssl_->SetTimeout(settings.timeout);
  ssl_->SetCancelFlag(settings.cancel);
}

void SocketChannel::FailHandshake(MailMessage message) {
  // Both flags and the error text are read before Close resets ssl_. Cancellation outranks a
  // time-out, which outranks the given message.
  const bool timedOut = ssl_->TimedOut();
  const bool cancelled = ssl_->Cancelled();
  const std::string details = SslErrorDescription();
  Close();
  if (cancelled) throw Failure(MailMessage::Cancelled, "");
  if (timedOut) throw Failure(MailMessage::TimedOut, "");
  throw Failure(message, details);
}

void SocketChannel::Open(const std::string &host, int port, const SocketChannelSettings &s) {
  settings_ = s;
  // The proxy password is needed only while connecting: this copy goes when Open ends.
  struct WipeProxyPassword {
    std::string &password;
    ~WipeProxyPassword() { WipeString(password); }
  } wipe{settings_.proxyPassword};
  try {
    socket_.Create();
    socket_.SetConnectTimeout(s.timeout);
    socket_.SetCancelFlag(s.cancel);
    if (s.useSsl) MakeSsl(s);
    if (!s.bindAddress.empty()) socket_.Bind(s.bindAddress);
    const std::string noPassword;
    // Proxy credentials are passed only when there is a proxy user name.
    const std::string &password = s.proxyUser.empty() ? noPassword : s.proxyPassword;
    std::string proxyResponse;
    bool ok = true;
    // The message is chosen per proxy kind, so a failed SSL connect names the path it took.
    MailMessage sslMessage = MailMessage::FailedSslConnect;
    switch (s.proxyType) {
    case 1:
      sslMessage = MailMessage::FailedSslSocks4;
      if (ssl_)
        ok = ssl_->ConnectViaSocks4(host, port, s.proxyHost, s.proxyPort, s.timeout);
      else
        socket_.ConnectViaSocks4(host, port, s.proxyHost, s.proxyPort, s.timeout);
      break;
    case 2:
      sslMessage = MailMessage::FailedSslSocks5;
      if (ssl_)
        ok = ssl_->ConnectViaSocks5(host, port, s.proxyHost, s.proxyPort, s.proxyUser, password,
                                    s.timeout);
      else
        socket_.ConnectViaSocks5(host, port, s.proxyHost, s.proxyPort, s.proxyUser, password,
                                 s.timeout);
      break;
    case 3:
      sslMessage = MailMessage::FailedSslHttpProxy;
      if (ssl_)
        ok = ssl_->ConnectViaHttpProxy(host, port, s.proxyHost, s.proxyPort, proxyResponse,
                                       s.proxyUser, password, s.timeout, s.userAgent);
      else
        socket_.ConnectViaHttpProxy(host, port, s.proxyHost, s.proxyPort, proxyResponse,
                                    s.proxyUser, password, s.timeout, s.userAgent);
      break;
    default:
      if (ssl_)
        ok = ssl_->Connect(host, port);
      else
        socket_.Connect(host, port);
      break;
    }
    // Only the SSL connect calls give a result to check here.
    if (!ok) FailHandshake(sslMessage);
    // From here on every wait is the channel's own: the socket never blocks.
    if (const int e = shim::SetNonBlocking(socket_.handle(), true); e != 0)
      throw CWSocketException(e);
  } catch (const CWSocketException &e) {
    Close();
    // A cancelled operation in the socket layer becomes the Cancelled message; other socket errors
    // are mapped through FromSystemError.
    if (e.error() == shim::kErrorCancelled) throw Failure(MailMessage::Cancelled, "");
    throw CMEVRATASMTPException::FromSystemError(e.error());
  }
}

void SocketChannel::StartTls(const std::string &host, long milliseconds) {
  // The copy carries the upgrade's own time-out, while settings_ keeps the session's settings.
  SocketChannelSettings s = settings_;
  s.timeout = milliseconds;
  MakeSsl(s);
  if (!ssl_->StartTls(host)) FailHandshake(MailMessage::FailedSslConnect);
  if (const int e = shim::SetNonBlocking(socket_.handle(), true); e != 0) {
    Close();
    throw CMEVRATASMTPException::FromSystemError(e);
  }
}

bool SocketChannel::Wait(bool write, long milliseconds) {
  // A positive result means ready and zero means the time ran out (false is returned); a cancelled
  // wait or a negative result throws.
  const int r = shim::WaitCancellable(socket_.handle(), milliseconds, write, settings_.cancel);
  if (r == shim::kWaitCancelled) throw Failure(MailMessage::Cancelled, "");
  if (r < 0) throw CMEVRATASMTPException::FromSystemError(shim::LastError());
  return r > 0;
}

void SocketChannel::CheckCancelled() const {
  if (settings_.cancel != nullptr && settings_.cancel->load())
    throw Failure(MailMessage::Cancelled, "");
}

void SocketChannel::Write(std::string_view bytes, long milliseconds) {
  if (!socket_.IsOpen()) throw CMEVRATASMTPException::FromSystemError(10038); // WSAENOTSOCK
  CheckCancelled();
  while (!bytes.empty()) {
    // Each step of the write has the whole time: a slow but moving server is not cut off.
    const Clock::time_point deadline = DeadlineAfter(milliseconds);
    long sent;
    if (ssl_) {
      sent = ssl_->Send(bytes.data(), bytes.size());
      if (sent <= 0) {
        // Send failed without SSL asking to wait in either direction, so the failure is an error.
        if (!ssl_->WantsRead() && !ssl_->WantsWrite())
          throw Failure(MailMessage::FailedSslSend, SslErrorDescription());
        // SSL may need the socket readable even to send, so the wait is in the direction it asks
        // for; continue retries the same bytes.
        if (!Wait(ssl_->WantsWrite(), Remaining(deadline)))
          throw Failure(MailMessage::TimedOut, "");
        continue;
      }
    } else {
      sent = shim::SendBytes(socket_.handle(), bytes.data(), bytes.size());
      if (sent < 0) {
        const int error = shim::LastError();
        if (!shim::IsWouldBlock(error)) throw CMEVRATASMTPException::FromSystemError(error);
        if (!Wait(true, Remaining(deadline))) throw Failure(MailMessage::TimedOut, "");
        continue;
      }
    }
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

SmtpChannel::ReadResult SocketChannel::Read(char *buffer, std::size_t size, long milliseconds,
                                            std::size_t &received) {
  received = 0;
  if (!socket_.IsOpen()) throw CMEVRATASMTPException::FromSystemError(10038);
  CheckCancelled();
  // Unlike Write, one deadline covers the whole call, however many retries it takes.
  const Clock::time_point deadline = DeadlineAfter(milliseconds);
  bool wantWrite = false;
  for (;;) {
    // Decrypted bytes may already wait inside the SSL layer.
    const bool pending = ssl_ && !wantWrite && ssl_->IsReadable(0);
    if (!pending && !Wait(wantWrite, Remaining(deadline))) return ReadResult::TimedOut;
    if (ssl_) {
      const long n = ssl_->Receive(buffer, size);
      if (n > 0) {
        received = static_cast<std::size_t>(n);
        return ReadResult::Data;
      }
      if (ssl_->PeerClosed()) return ReadResult::Closed;
      if (ssl_->WantsRead() || ssl_->WantsWrite()) {
        // When SSL must write before it can read, the next wait is for writability and the pending
        // check is skipped.
        wantWrite = ssl_->WantsWrite();
        if (Remaining(deadline) == 0) return ReadResult::TimedOut;
        continue;
      }
      // A peer that drops the connection without closing TLS has closed it all the same.
      const std::string details = SslErrorDescription();
      if (details.empty()) return ReadResult::Closed;
      throw Failure(MailMessage::FailedSslReceive, details);
    }
    const long n = shim::ReceiveBytes(socket_.handle(), buffer, size);
    if (n > 0) {
      received = static_cast<std::size_t>(n);
      return ReadResult::Data;
    }
    // A zero-byte receive on the plain socket is the peer's orderly close.
    if (n == 0) return ReadResult::Closed;
    const int error = shim::LastError();
    if (!shim::IsWouldBlock(error)) throw CMEVRATASMTPException::FromSystemError(error);
    // A would-block with time left loops back to Wait.
    if (Remaining(deadline) == 0) return ReadResult::TimedOut;
  }
}

void SocketChannel::Close() {
  // The SSL layer is shut down before the socket under it; both SSL objects are then dropped, so a
  // later MakeSsl builds new ones.
  if (ssl_) ssl_->Close();
  socket_.Close();
  ssl_.reset();
  context_.reset();
}

} // namespace nalvi::mail
