/*
 * Adds OpenSSL TLS on top of a CWSocket. SslContext owns a client SSL_CTX for TLS 1.2 or later,
 * set up either with no peer check or with verification against the system's roots; its verifyPeer
 * flag is copied into each SslSocket. Calls go in this order: SslContext::Create, then any
 * AddTrustedFile, then SslSocket::Create, then one Connect call, which makes the plain or proxied
 * connection and then runs Handshake. Send and Receive leave flags that tell the caller what
 * OpenSSL is waiting for. Close shuts TLS down with a bounded wait and closes the underlying
 * socket too.
 */
#include "mail/transport/net/ssl_socket.h"

// The system's certificate store first: OpenSSL's headers undo the names of wincrypt.h that
// clash with its own.
#ifdef _WIN32
#include <winsock2.h>

#include <windows.h>

#include <wincrypt.h>
#endif

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <climits>

#ifdef _WIN32
#include <windows.h>

#include <wincrypt.h>
#endif

namespace nalvi::mail {

namespace {

#ifdef _WIN32
// OpenSSL has no default trust store on Windows: copy the system's root certificates into it.
void LoadSystemRoots(SSL_CTX *ctx) {
  // Certificates that do not parse as DER are skipped. The store keeps its own reference, so each
  // parsed copy is freed here. Passing the previous context to the enumeration releases it.
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (store == nullptr) return;
  X509_STORE *target = SSL_CTX_get_cert_store(ctx);
  PCCERT_CONTEXT cert = nullptr;
  while ((cert = CertEnumCertificatesInStore(store, cert)) != nullptr) {
    const unsigned char *p = cert->pbCertEncoded;
    X509 *x = d2i_X509(nullptr, &p, static_cast<long>(cert->cbCertEncoded));
    if (x != nullptr) {
      X509_STORE_add_cert(target, x);
      X509_free(x);
    }
  }
  CertCloseStore(store, 0);
}
#endif

} // namespace

std::string SslErrorDescription() {
  std::string text;
  unsigned long e;
  // Drains the calling thread's OpenSSL error queue into one CR LF terminated line per entry; the
  // result is empty when the queue is empty.
  while ((e = ERR_get_error()) != 0) {
    char buffer[256];
    ERR_error_string_n(e, buffer, sizeof buffer);
    text += buffer;
    text += "\r\n";
  }
  return text;
}

SslContext::~SslContext() {
  if (ctx_ != nullptr) SSL_CTX_free(ctx_);
}

bool SslContext::Create(bool verifyPeer) {
  // A second Create replaces the context and drops any trust that AddTrustedFile added before it.
  if (ctx_ != nullptr) {
    SSL_CTX_free(ctx_);
    ctx_ = nullptr;
  }
  verifyPeer_ = verifyPeer;
  ctx_ = SSL_CTX_new(TLS_client_method());
  if (ctx_ == nullptr) return false;
  SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
  if (verifyPeer) {
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_PEER, nullptr);
#ifdef _WIN32
    LoadSystemRoots(ctx_);
#else
    SSL_CTX_set_default_verify_paths(ctx_);
#endif
  } else {
    SSL_CTX_set_verify(ctx_, SSL_VERIFY_NONE, nullptr);
  }
  return true;
}

bool SslContext::AddTrustedFile(const std::string &pemFile) {
  // Must follow Create. Returns false when there is no context or the PEM file cannot be loaded.
  return ctx_ != nullptr && SSL_CTX_load_verify_locations(ctx_, pemFile.c_str(), nullptr) == 1;
}

SslSocket::~SslSocket() {
  Close();
}

bool SslSocket::Create(SslContext &context, CWSocket &socket) {
  Close();
  socket_ = &socket;
  verifyPeer_ = context.verifyPeer();
  // socket_ is set before the checks, so a failure here closes the socket that was passed in.
  if (context.get() == nullptr || !socket.IsOpen()) {
    Close();
    return false;
  }
  ssl_ = SSL_new(context.get());
  if (ssl_ == nullptr || SSL_set_fd(ssl_, static_cast<int>(socket.handle())) != 1) {
    Close();
    return false;
  }
  return true;
}

bool SslSocket::Handshake(const std::string &host) {
  if (ssl_ == nullptr) return false;
  const bool dotted = shim::IsDottedIPv4(host);
  if (!dotted) // the server name indication (what SSL_set_tlsext_host_name does)
    SSL_ctrl(ssl_, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
             const_cast<char *>(host.c_str()));
  // An IP literal is matched against the certificate's IP address entries. A name is matched with
  // wildcards allowed only as a whole label.
  if (verifyPeer_) {
    if (dotted) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str());
    } else {
      SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      SSL_set1_host(ssl_, host.c_str());
    }
  }
  // These are reset so that after a failure the caller can tell a timeout or a cancellation apart
  // from other errors.
  timedOut_ = cancelled_ = false;
  const shim::NativeSocket handle = socket_->handle();
  if (shim::SetNonBlocking(handle, true) != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(timeout_ > 0 ? timeout_ : 86400000L);
  bool ok = false;
  for (;;) {
    const int r = SSL_connect(ssl_);
    if (r == 1) {
      ok = true;
      break;
    }
    const int e = SSL_get_error(ssl_, r);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // Any error other than wanting to read or write ends the attempt. left is measured beforehand,
    // so once the deadline passes the wait is 0 ms and ends as a timeout unless the socket is
    // already ready.
    if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) break;
    const int w = shim::WaitCancellable(handle, left > 0 ? static_cast<long>(left) : 0,
                                        e == SSL_ERROR_WANT_WRITE, cancel_);
    if (w == shim::kWaitCancelled) {
      cancelled_ = true;
      break;
    }
    if (w == 0) {
      timedOut_ = true;
      break;
    }
    if (w < 0) break;
  }
  // Blocking mode is restored whatever the outcome.
  shim::SetNonBlocking(handle, false);
  return ok;
}

bool SslSocket::Connect(const std::string &host, int port) {
  socket_->Connect(host, port);
  return Handshake(host);
}

bool SslSocket::ConnectViaSocks4(const std::string &host, int port, const std::string &proxyHost,
                                 int proxyPort, long timeout) {
  socket_->ConnectViaSocks4(host, port, proxyHost, proxyPort, timeout);
  return Handshake(host);
}

bool SslSocket::ConnectViaSocks5(const std::string &host, int port, const std::string &proxyHost,
                                 int proxyPort, const std::string &user,
                                 const std::string &password, long timeout) {
  socket_->ConnectViaSocks5(host, port, proxyHost, proxyPort, user, password, timeout);
  return Handshake(host);
}

bool SslSocket::ConnectViaHttpProxy(const std::string &host, int port, const std::string &proxyHost,
                                    int proxyPort, std::string &response, const std::string &user,
                                    const std::string &password, long timeout,
                                    const std::string &userAgent) {
  socket_->ConnectViaHttpProxy(host, port, proxyHost, proxyPort, response, user, password, timeout,
                               userAgent);
  return Handshake(host);
}

long SslSocket::Send(const void *data, std::size_t length) {
  wantsRead_ = wantsWrite_ = false;
  if (ssl_ == nullptr) return -1;
  // Lengths above INT_MAX are clamped. SSL_write returns the bytes written or 0 or less; in that
  // case the flags say whether to wait for reading or for writing before trying again.
  const int n = length > INT_MAX ? INT_MAX : static_cast<int>(length);
  const int r = SSL_write(ssl_, data, n);
  if (r <= 0) {
    const int e = SSL_get_error(ssl_, r);
    wantsRead_ = e == SSL_ERROR_WANT_READ;
    wantsWrite_ = e == SSL_ERROR_WANT_WRITE;
  }
  return r;
}

long SslSocket::Receive(void *buffer, std::size_t size) {
  wantsRead_ = wantsWrite_ = peerClosed_ = false;
  if (ssl_ == nullptr) return -1;
  const int n = SSL_read(ssl_, buffer, size > INT_MAX ? INT_MAX : static_cast<int>(size));
  if (n <= 0) {
    const int e = SSL_get_error(ssl_, n);
    wantsRead_ = e == SSL_ERROR_WANT_READ;
    wantsWrite_ = e == SSL_ERROR_WANT_WRITE;
    // Set when the peer sent its TLS close notification, which is an orderly end of data.
    peerClosed_ = e == SSL_ERROR_ZERO_RETURN;
  }
  return n;
}

bool SslSocket::IsReadable(long milliseconds) {
  // Decrypted bytes already buffered inside OpenSSL do not show on the socket, so they count as
  // readable first.
  if (ssl_ != nullptr && SSL_pending(ssl_) > 0) return true;
  return socket_->IsReadable(milliseconds);
}

void SslSocket::Close() {
  if (ssl_ != nullptr) {
    // A second try waits for the peer's close notification: only when it is already on its way,
    // so that a peer that keeps the connection open cannot block the close.
    for (int i = 0; i < 3; ++i) {
      // SSL_shutdown returns 1 when both sides have closed and a negative number on error. Only 0,
      // meaning our notification went out but none has come back, keeps the loop going, and at
      // most three times.
      if (SSL_shutdown(ssl_) != 0) break;
      shim::YieldThread();
      if (socket_ == nullptr || !socket_->IsOpen() ||
          shim::WaitReadable(socket_->handle(), 200) <= 0)
        break;
    }
    SSL_free(ssl_);
    ssl_ = nullptr;
    // A shutdown on a connection that never stood leaves errors behind: they belong to no one.
    ERR_clear_error();
  }
  // The underlying socket is closed too, even when no SSL object existed.
  if (socket_ != nullptr) socket_->Close();
}

} // namespace nalvi::mail
