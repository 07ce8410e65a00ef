/*
 * Implements the blocking socket on top of the shim's native calls, turning every failure into a
 * CWSocketException that carries its error number. Connect resolves and connects directly. Each
 * ConnectVia operation first connects to the proxy, then runs that proxy's negotiation over the
 * same handle, and closes the socket before raising a negotiation failure again. The negotiations
 * share SendAll, ReadExactly and bounded IsReadable waits, and they read a reply no further than
 * its last byte, so the target server's first bytes stay in the socket for the caller. Create must
 * come before the other operations, and Require enforces this.
 */
#include "mail/transport/net/wsocket.h"

#include "mail/transport/net/secure_zero.h"

#include <cstring>

namespace nalvi::mail {

namespace {

// Neither helper returns, so callers can rely on it to skip the rest of an operation. RaiseLast
// reads the system's last error, so it must run straight after the failing call.
[[noreturn]] void Raise(int error) {
  throw CWSocketException(error);
}
[[noreturn]] void RaiseLast() {
  throw CWSocketException(shim::LastError());
}

// Writes the port in network order, high byte first: 25 gives 0x00 0x19, and 443 gives 0x01 0xBB.
// Only the low 16 bits are kept.
void PutPort(std::uint8_t *out, int port) {
  out[0] = static_cast<std::uint8_t>((port >> 8) & 0xFF);
  out[1] = static_cast<std::uint8_t>(port & 0xFF);
}

} // namespace

// The text is looked up once, here, so what() can return a pointer that lives as long as the
// exception does.
CWSocketException::CWSocketException(int error) : error_(error), text_(shim::ErrorText(error)) {}

// Copies at most size - 1 bytes and always terminates, so size 4 with the text "abcdef" leaves
// "abc". A null buffer or a size of 0 writes nothing and returns false.
bool CWSocketException::GetErrorMessage(char *buffer, std::size_t size) const {
  if (buffer == nullptr || size == 0) return false;
  const std::size_t n = text_.size() < size - 1 ? text_.size() : size - 1;
  std::memcpy(buffer, text_.data(), n);
  buffer[n] = '\0';
  return true;
}

std::string Base64OneLine(const std::string &data) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes, so 5 input bytes reserve 8 characters.
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Full groups: three bytes form a 24-bit value that is cut into four 6-bit indexes.
  for (; i + 2 < data.size(); i += 3) {
    const unsigned v = static_cast<unsigned>(static_cast<std::uint8_t>(data[i])) << 16 |
                       static_cast<unsigned>(static_cast<std::uint8_t>(data[i + 1])) << 8 |
                       static_cast<std::uint8_t>(data[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // One or two bytes are left over. "a" (0x61) gives "YQ==" and "ab" gives "YWI=". The third
  // character is '=' only when a single byte remains.
  if (i < data.size()) {
    unsigned v = static_cast<unsigned>(static_cast<std::uint8_t>(data[i])) << 16;
    if (i + 1 < data.size())
      v |= static_cast<unsigned>(static_cast<std::uint8_t>(data[i + 1])) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < data.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Every operation except Create, Close and the proxy wrappers starts here. A socket that was never
// created, or is already closed, raises 10038 instead of passing an invalid handle to the system.
void CWSocket::Require() {
  if (!IsOpen()) Raise(10038); // WSAENOTSOCK
}

void CWSocket::Create(bool datagram) {
  // Closing first means Create can be called again on an open socket without leaking the old
  // handle.
  Close();
  handle_ = shim::OpenSocket(datagram);
  if (handle_ == shim::kInvalidSocket) RaiseLast();
}

void CWSocket::Bind(const std::string &address, int port) {
  Require();
  int r;
  // An empty address binds to any local address. A name that does not resolve always raises
  // kWsaInvalidArgument, whatever number the resolver gave.
  if (address.empty()) {
    r = shim::BindIPv4(handle_, nullptr, port);
  } else {
    std::uint8_t a[4];
    if (shim::ResolveIPv4(address, a) != 0) Raise(shim::kWsaInvalidArgument);
    r = shim::BindIPv4(handle_, a, port);
  }
  if (r != 0) Raise(r);
}

void CWSocket::Connect(const std::string &host, int port) {
  Require();
  std::uint8_t a[4];
  if (const int r = shim::ResolveIPv4(host, a); r != 0) Raise(r);
  // The connection time limit and the cancel flag are handed to the shim, which reports their
  // expiry as an error number like any other failure.
  if (const int r = shim::ConnectIPv4(handle_, a, port, connectTimeout_, cancel_); r != 0) Raise(r);
}

std::size_t CWSocket::Send(const void *data, std::size_t length) {
  Require();
  const long n = shim::SendBytes(handle_, data, length);
  if (n < 0) RaiseLast();
  return static_cast<std::size_t>(n);
}

// Loops on Send, which may take fewer bytes than asked. A failure in any round raises and leaves
// an unknown part of the data already sent.
void CWSocket::SendAll(const void *data, std::size_t length) {
  const auto *p = static_cast<const std::uint8_t *>(data);
  while (length > 0) {
    const std::size_t n = Send(p, length);
    p += n;
    length -= n;
  }
}

std::size_t CWSocket::Receive(void *buffer, std::size_t size) {
  Require();
  const long n = shim::ReceiveBytes(handle_, buffer, size);
  if (n < 0) RaiseLast();
  return static_cast<std::size_t>(n);
}

// Returns false when the wait ends with nothing to read. A limit of 0 polls without waiting.
bool CWSocket::IsReadable(long milliseconds) {
  Require();
  const int r = shim::WaitReadable(handle_, milliseconds);
  if (r < 0) RaiseLast();
  return r > 0;
}

// Does nothing on a socket that is closed or was never created, so the destructor and repeated
// calls are harmless.
void CWSocket::Close() {
  if (handle_ != shim::kInvalidSocket) {
    shim::CloseSocket(handle_);
    handle_ = shim::kInvalidSocket;
  }
}

// Used for the proxies' fixed-size answers. Each receive waits up to timeout ms, so an answer that
// arrives in pieces can take several timeouts in total.
void CWSocket::ReadExactly(std::uint8_t *buffer, std::size_t length, long timeout) {
  std::size_t got = 0;
  while (got < length) {
    if (!IsReadable(timeout)) Raise(shim::kWsaTimedOut);
    const std::size_t n = Receive(buffer + got, length - got);
    // A proxy that closes before its answer is complete gave no usable answer.
    if (n == 0) Raise(shim::kErrorBadNetResponse);
    got += n;
  }
}

// Each proxy procedure: a socket failure after the proxy connection stands closes the socket
// and is raised again with the same number.
void CWSocket::ConnectViaSocks4(const std::string &host, int port, const std::string &proxyHost,
                                int proxyPort, long timeout) {
  // A failure to reach the proxy raises before the try block, so this path does not close the
  // socket.
  Connect(proxyHost, proxyPort);
  try {
    Socks4(host, port, timeout);
  } catch (const CWSocketException &) {
    Close();
    throw;
  }
}

void CWSocket::Socks4(const std::string &host, int port, long timeout) {
  std::uint8_t request[9];
  // Version 4, command 1, the port, the IPv4 address, and an empty user id ended by the final 0.
  // The target must resolve here, because this request form carries only an address.
  request[0] = 4;
  request[1] = 1;
  PutPort(request + 2, port);
  if (const int r = shim::ResolveIPv4(host, request + 4); r != 0) Raise(r);
  request[8] = 0;
  SendAll(request, sizeof request);
  std::uint8_t reply[8];
  ReadExactly(reply, sizeof reply, timeout);
  // Only a version byte of 0 with status 90 is accepted; any other answer raises
  // kErrorBadNetResponse. The other six bytes are read but not checked.
  if (reply[0] != 0 || reply[1] != 90) Raise(shim::kErrorBadNetResponse);
}

void CWSocket::ConnectViaSocks5(const std::string &host, int port, const std::string &proxyHost,
                                int proxyPort, const std::string &user, const std::string &password,
                                long timeout) {
  Connect(proxyHost, proxyPort);
  try {
    Socks5(host, port, user, password, timeout);
  } catch (const CWSocketException &) {
    Close();
    throw;
  }
}

void CWSocket::Socks5(const std::string &host, int port, const std::string &user,
                      const std::string &password, long timeout) {
  // Offers method 0 alone, or methods 0 and 2 when a user name is given. The proxy answers with
  // its choice in the second byte.
  const bool withUser = !user.empty();
  if (withUser) {
    const std::uint8_t offer[4] = {5, 2, 0, 2};
    SendAll(offer, sizeof offer);
  } else {
    const std::uint8_t offer[3] = {5, 1, 0};
    SendAll(offer, sizeof offer);
  }
  std::uint8_t choice[2];
  ReadExactly(choice, sizeof choice, timeout);
  if (withUser) {
    // With a user name, the proxy may pick either offered method, and any other choice is refused.
    // Without one, only method 0 passes, so a proxy that demands a password raises
    // kWsaConnectionRefused.
    if (choice[1] != 0 && choice[1] != 2) Raise(shim::kWsaConnectionRefused);
    if (choice[1] == 2) {
      // Each length must fit its single length byte. A value of 256 bytes or more is rejected
      // before the buffer, sized for two 255-byte fields, is filled.
      if (user.size() >= 256 || password.size() >= 256) Raise(shim::kErrorInvalidParameter);
      std::uint8_t auth[3 + 255 + 255];
      std::size_t n = 0;
      auth[n++] = 1;
      auth[n++] = static_cast<std::uint8_t>(user.size());
      std::memcpy(auth + n, user.data(), user.size());
      n += user.size();
      auth[n++] = static_cast<std::uint8_t>(password.size());
      std::memcpy(auth + n, password.data(), password.size());
      n += password.size();
      // The buffer is wiped on the failure path too, before the exception leaves.
      try {
        SendAll(auth, n);
      } catch (...) {
        SecureZero(auth, sizeof auth);
        throw;
      }
      SecureZero(auth, sizeof auth); // it held the password
      std::uint8_t status[2];
      ReadExactly(status, sizeof status, timeout);
      // Any nonzero status means the credentials were refused.
      if (status[1] != 0) Raise(shim::kErrorAccessDenied);
    }
  } else if (choice[1] != 0) {
    Raise(shim::kWsaConnectionRefused);
  }

  // Version 5, command 1, reserved 0, then the address and the port. The buffer fits the longest
  // domain form: 4 + 1 + 255 + 2 bytes.
  std::uint8_t request[4 + 1 + 255 + 2] = {5, 1, 0};
  std::size_t n = 3;
  // Dotted IPv4 text is sent as a four-byte address. Any other host is sent as a domain name for
  // the proxy to resolve.
  if (shim::IsDottedIPv4(host)) {
    request[n++] = 1;
    shim::ResolveIPv4(host, request + n);
    n += 4;
  } else {
    if (host.size() >= 256) Raise(shim::kErrorInvalidParameter);
    request[n++] = 3;
    request[n++] = static_cast<std::uint8_t>(host.size());
    std::memcpy(request + n, host.data(), host.size());
    n += host.size();
  }
  PutPort(request + n, port);
  n += 2;
  SendAll(request, n);

  // The reply's length depends on its address type: read until it is complete, never past it
  // (the SMTP greeting may follow at once).
  std::uint8_t reply[262];
  std::size_t got = 0;
  // The reply's length is learned while reading. Type 1 needs 10 bytes (4 header, 4 address, 2
  // port). Type 3 needs 7 plus the name length, so "localhost" needs 16, and need is 5 until that
  // length byte arrives. Each receive asks only for the bytes still missing.
  std::size_t need = 4;
  while (got < need) {
    if (!IsReadable(timeout)) Raise(shim::kWsaTimedOut);
    const std::size_t r = Receive(reply + got, need - got);
    if (r == 0) Raise(shim::kErrorBadNetResponse);
    got += r;
    if (got >= 4) {
      if (reply[3] == 1)
        need = 10;
      else if (reply[3] == 3)
        need = got >= 5 ? static_cast<std::size_t>(reply[4]) + 7 : 5;
      else
        Raise(shim::kErrorInvalidParameter);
    }
  }
  // The status is checked only after the whole reply is in; any nonzero value raises
  // kErrorBadNetResponse.
  if (reply[1] != 0) Raise(shim::kErrorBadNetResponse);
}

void CWSocket::ConnectViaHttpProxy(const std::string &host, int port, const std::string &proxyHost,
                                   int proxyPort, std::string &response, const std::string &user,
                                   const std::string &password, long timeout,
                                   const std::string &userAgent) {
  Connect(proxyHost, proxyPort);
  try {
    HttpConnect(host, port, response, user, password, timeout, userAgent);
  } catch (const CWSocketException &) {
    Close();
    throw;
  }
}

void CWSocket::HttpConnect(const std::string &host, int port, std::string &response,
                           const std::string &user, const std::string &password, long timeout,
                           const std::string &userAgent) {
  // An HTTP/1.0 CONNECT request; the empty line appended below ends the header.
  std::string request = "CONNECT " + host + ":" + std::to_string(port) + " HTTP/1.0\r\n";
  // The credentials go on one line: a folded base64 value would break the header.
  if (!user.empty())
    request += "Proxy-authorization: Basic " + Base64OneLine(user + ":" + password) + "\r\n";
  if (!userAgent.empty()) request += "User-Agent: " + userAgent + "\r\n";
  request += "\r\n";
  try {
    SendAll(request.data(), request.size());
  } catch (...) {
    SecureZero(request.data(), request.size());
    throw;
  }
  SecureZero(request.data(), request.size()); // it held the credentials

  // One byte at a time so that nothing after the proxy's blank line is consumed.
  std::string text;
  text.reserve(4096);
  // Reads until the blank line that ends the header. The header is stored in response before the
  // status check, so the caller gets it even when a refusal follows.
  while (text.size() < 4 || text.compare(text.size() - 4, 4, "\r\n\r\n") != 0) {
    if (!IsReadable(timeout)) Raise(shim::kWsaTimedOut);
    char c;
    if (Receive(&c, 1) == 0) Raise(shim::kErrorBadNetResponse);
    text += c;
    // A proxy that never ends its header must not exhaust memory.
    if (text.size() > 65536) Raise(shim::kErrorBadNetResponse);
  }
  response = text;
  // The status is the run of digits after the first space, so "HTTP/1.0 200 Connection
  // established" gives 200, the only value accepted; 407 raises kErrorConnectionRefused. Counting
  // stops past 100000, so a long run of digits cannot overflow.
  const std::size_t space = text.find(' ');
  if (space != std::string::npos) {
    long status = 0;
    for (std::size_t i = space + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      status = status * 10 + (text[i] - '0');
      if (status > 100000) break;
    }
    if (status != 200) Raise(shim::kErrorConnectionRefused);
  }
}

} // namespace nalvi::mail
