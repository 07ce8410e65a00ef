// The byte stream under an SMTP session: every read and write bounded in time, and the upgrade
// to TLS that STARTTLS asks for. SocketChannel is the real one (a socket, directly or through a
// proxy, plain or SSL); a test or a fuzzer gives the session a channel of its own.
#pragma once

#include "mail/transport/net/ssl_socket.h"
#include "mail/transport/net/wsocket.h"
#include "mail/transport/smtp_exception.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace nalvi::mail {

class SmtpChannel {
public:
  enum class ReadResult { Data, Closed, TimedOut };

  virtual ~SmtpChannel() = default;
  // Sends every byte, each wait for room bounded by `milliseconds`. Raises
  // CMEVRATASMTPException: facility 7 for a socket failure, 546 for an SSL one, 550 when the
  // time runs out.
  virtual void Write(std::string_view bytes, long milliseconds) = 0;
  // Receives what has arrived (at least one byte) within `milliseconds`. Raises on a socket or
  // SSL failure (facility 7, 547).
  virtual ReadResult Read(char *buffer, std::size_t size, long milliseconds,
                          std::size_t &received) = 0;
  // The TLS handshake over the open connection, with the certificate checks of SSL. Raises 545
  // with the SSL error description, or 550 when the time runs out.
  virtual void StartTls(const std::string &host, long milliseconds) = 0;
  virtual bool IsTls() const = 0;
  virtual void Close() = 0;
};

// How a SocketChannel connects.
struct SocketChannelSettings {
  bool useSsl = false;
  bool verify = true;
  std::string trustedFile;
  int proxyType = 0; // 0 none, 1 SOCKS 4, 2 SOCKS 5, 3 HTTP
  std::string proxyHost;
  int proxyPort = 1080;
  std::string proxyUser;
  std::string proxyPassword;
  std::string userAgent;
  std::string bindAddress;
  long timeout = 60000;
  // Set by another thread to end the session at the next wait (the composer's Cancel).
  const std::atomic<bool> *cancel = nullptr;
};

class SocketChannel final : public SmtpChannel {
public:
  SocketChannel() = default;
  ~SocketChannel() override;

  // Creates, binds, connects (through the proxy) and, for SSL, runs the handshake. Raises as
  // the session's Connect does: facility 7 for socket failures, 541 to 545 for SSL ones, 550
  // when the handshake runs out of time.
  void Open(const std::string &host, int port, const SocketChannelSettings &settings);

  void Write(std::string_view bytes, long milliseconds) override;
  ReadResult Read(char *buffer, std::size_t size, long milliseconds,
                  std::size_t &received) override;
  void StartTls(const std::string &host, long milliseconds) override;
  bool IsTls() const override { return ssl_ != nullptr; }
  void Close() override;

private:
  // Waits for the socket to be readable or writable; false when the time ran out.
  bool Wait(bool write, long milliseconds);
  void CheckCancelled() const;
  // After a failed handshake: closes and raises the time-out, the cancellation or `message`
  // with the SSL error description.
  [[noreturn]] void FailHandshake(MailMessage message);
  void MakeSsl(const SocketChannelSettings &settings);

  CWSocket socket_;
  std::unique_ptr<SslContext> context_;
  std::unique_ptr<SslSocket> ssl_;
  SocketChannelSettings settings_;
};

} // namespace nalvi::mail
