// SSL over a CWSocket, built on OpenSSL: a client context (TLS 1.2 or later) and the SSL layer
// that runs the handshake after the socket's own connection (direct or through a proxy).
//
// The server's certificate chain and name are verified unless the caller turns verification off
// (the account value "SSLNoVerify"): a password sent to an unchecked server can be read by
// anyone in the path. Trusted roots are OpenSSL's default paths natively and the system's root
// store on Windows.
#pragma once

#include "mail/transport/net/wsocket.h"

#include <string>

struct ssl_ctx_st;
struct ssl_st;

namespace nalvi::mail {

class SslContext {
public:
  SslContext() = default;
  ~SslContext();
  SslContext(const SslContext &) = delete;
  SslContext &operator=(const SslContext &) = delete;

  // Makes a new client context (replacing any earlier one). With verifyPeer the chain and the
  // server's name are checked in the handshake.
  bool Create(bool verifyPeer = true);
  // Trusts the certificates of a PEM file as well (a private authority).
  bool AddTrustedFile(const std::string &pemFile);
  ssl_ctx_st *get() const { return ctx_; }
  bool verifyPeer() const { return verifyPeer_; }

private:
  ssl_ctx_st *ctx_ = nullptr;
  bool verifyPeer_ = true;
};

class SslSocket {
public:
  SslSocket() = default;
  ~SslSocket();
  SslSocket(const SslSocket &) = delete;
  SslSocket &operator=(const SslSocket &) = delete;

  // Makes the connection object from the context and binds it to the socket's handle (the socket
  // must be created). On failure closes itself and returns false.
  bool Create(SslContext &context, CWSocket &socket);
  // The socket's operation (which raises CWSocketException), then the handshake: true only when
  // the handshake succeeded.
  bool Connect(const std::string &host, int port);
  bool ConnectViaSocks4(const std::string &host, int port, const std::string &proxyHost,
                        int proxyPort, long timeout);
  bool ConnectViaSocks5(const std::string &host, int port, const std::string &proxyHost,
                        int proxyPort, const std::string &user, const std::string &password,
                        long timeout);
  bool ConnectViaHttpProxy(const std::string &host, int port, const std::string &proxyHost,
                           int proxyPort, std::string &response, const std::string &user,
                           const std::string &password, long timeout, const std::string &userAgent);
  // The handshake alone, over a socket that is already connected (and past any proxy): what
  // STARTTLS does once the server has agreed. Same checks as the Connect operations.
  bool StartTls(const std::string &host) { return Handshake(host); }
  // The limit on the handshake in milliseconds (0: none); 60 s unless set. The handshake runs
  // without blocking and waits for the socket between its steps, so a silent server cannot hold
  // it; TimedOut() tells afterwards whether the limit ended it.
  void SetTimeout(long milliseconds) { timeout_ = milliseconds; }
  bool TimedOut() const { return timedOut_; }
  // A flag another thread may set to end the handshake early; Cancelled() tells afterwards.
  void SetCancelFlag(const std::atomic<bool> *cancel) { cancel_ = cancel; }
  bool Cancelled() const { return cancelled_; }
  // The count, or 0 or less on failure.
  long Send(const void *data, std::size_t length);
  // The count; 0 or less is a failure unless WantsRead() or WantsWrite() says OpenSSL only
  // needs the socket to become readable or writable (non-blocking sockets).
  long Receive(void *buffer, std::size_t size);
  bool WantsRead() const { return wantsRead_; }
  bool WantsWrite() const { return wantsWrite_; }
  // True when the peer ended the TLS session cleanly (a Receive of 0).
  bool PeerClosed() const { return peerClosed_; }
  // True at once when decrypted bytes wait; otherwise the socket's wait.
  bool IsReadable(long milliseconds);
  // Shuts the session down (up to three tries), frees it and closes the socket.
  void Close();
  bool IsCreated() const { return ssl_ != nullptr; }

private:
  bool Handshake(const std::string &host);

  ssl_st *ssl_ = nullptr;
  CWSocket *socket_ = nullptr;
  bool verifyPeer_ = true;
  bool wantsRead_ = false;
  bool wantsWrite_ = false;
  bool peerClosed_ = false;
  bool timedOut_ = false;
  bool cancelled_ = false;
  long timeout_ = 60000;
  const std::atomic<bool> *cancel_ = nullptr;
};

// Every pending OpenSSL error of this thread as its standard string, each followed by "\r\n".
std::string SslErrorDescription();

} // namespace nalvi::mail
