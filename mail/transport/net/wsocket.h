// A blocking TCP socket with bounded waits, and connection through SOCKS 4, SOCKS 5 (with user
// name and password) or an HTTP CONNECT proxy. Host names, user names and the like are byte
// strings in the ANSI code page (the caller converts from UTF-16).
#pragma once

#include "mail/transport/net/socket_shim.h"

#include <exception>
#include <string>

namespace nalvi::mail {

// A failing socket operation: the Windows Sockets (or system) error number.
class CWSocketException : public std::exception {
public:
  explicit CWSocketException(int error);
  int error() const { return error_; }
  // The system's text for the number, cut to the caller's buffer (always terminated).
  bool GetErrorMessage(char *buffer, std::size_t size) const;
  std::string Text() const { return shim::ErrorText(error_); }
  const char *what() const noexcept override { return text_.c_str(); }

private:
  int error_;
  std::string text_;
};

class CWSocket {
public:
  CWSocket() = default;
  ~CWSocket() { Close(); }
  CWSocket(const CWSocket &) = delete;
  CWSocket &operator=(const CWSocket &) = delete;

  void Create(bool datagram = false);
  // Binds to the address (dotted text or host name; one that cannot be resolved raises 10022),
  // or to any local address when it is empty.
  void Bind(const std::string &address, int port = 0);
  // Resolves and connects, within the connection time limit (kWsaTimedOut when it runs out).
  void Connect(const std::string &host, int port);
  // The limit on establishing a connection, in milliseconds (0: none); 60 s unless set.
  void SetConnectTimeout(long milliseconds) { connectTimeout_ = milliseconds; }
  // A flag another thread may set to end the connection attempt early (kErrorCancelled).
  void SetCancelFlag(const std::atomic<bool> *cancel) { cancel_ = cancel; }
  long GetConnectTimeout() const { return connectTimeout_; }
  // One send / one receive; the counts the system reports (Receive: 0 when the peer closed).
  std::size_t Send(const void *data, std::size_t length);
  std::size_t Receive(void *buffer, std::size_t size);
  // Sends every byte, in as many sends as it takes.
  void SendAll(const void *data, std::size_t length);
  bool IsReadable(long milliseconds);
  void Close();
  bool IsOpen() const { return handle_ != shim::kInvalidSocket; }
  shim::NativeSocket handle() const { return handle_; }

  void ConnectViaSocks4(const std::string &host, int port, const std::string &proxyHost,
                        int proxyPort, long timeout);
  void ConnectViaSocks5(const std::string &host, int port, const std::string &proxyHost,
                        int proxyPort, const std::string &user, const std::string &password,
                        long timeout);
  void ConnectViaHttpProxy(const std::string &host, int port, const std::string &proxyHost,
                           int proxyPort, std::string &response, const std::string &user,
                           const std::string &password, long timeout, const std::string &userAgent);

private:
  void Require();
  // Receives exactly `length` bytes, each receive after a wait of at most `timeout` ms.
  void ReadExactly(std::uint8_t *buffer, std::size_t length, long timeout);
  void Socks4(const std::string &host, int port, long timeout);
  void Socks5(const std::string &host, int port, const std::string &user,
              const std::string &password, long timeout);
  void HttpConnect(const std::string &host, int port, std::string &response,
                   const std::string &user, const std::string &password, long timeout,
                   const std::string &userAgent);

  shim::NativeSocket handle_ = shim::kInvalidSocket;
  long connectTimeout_ = 60000;
  const std::atomic<bool> *cancel_ = nullptr;
};

// Standard base64 of `data` on one line (no line ends).
std::string Base64OneLine(const std::string &data);

} // namespace nalvi::mail
