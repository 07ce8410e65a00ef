/*
 * Implements the socket shim twice, for Winsock and for POSIX, chosen by _WIN32. Address parsing,
 * name lookup, binding, cancellable waits and bounded connects are shared between the two. On
 * POSIX each errno goes through FromErrno, so results and LastError carry Windows Sockets numbers
 * on both systems. Waits use select on Windows and poll on POSIX, and all report 1, 0 or -1;
 * Sliced cuts them into 100 ms pieces so that an atomic flag can end them. ConnectIPv4 with a time
 * limit makes the socket non-blocking, waits for completion, reads SO_ERROR and then makes it
 * blocking again.
 */
#include "mail/transport/net/socket_shim.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
// winsock2.h ahead of windows.h, which would otherwise bring the old socket header.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace nalvi::mail::shim {

namespace {

// The port goes to network order through a 16-bit cast. address holds four bytes already in
// network order and is copied as it is; null binds to any local address.
sockaddr_in MakeAddress(const std::uint8_t *address, int port) {
  sockaddr_in sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  if (address != nullptr)
    std::memcpy(&sa.sin_addr, address, 4);
  else
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
  return sa;
}

#ifndef _WIN32
// POSIX errno values as the Windows Sockets numbers of the same meaning.
int FromErrno(int e) {
  // ECONNRESET and EPIPE both become the connection-reset number. An errno with no match is
  // returned unchanged.
  switch (e) {
  case 0: return 0;
  case EINTR: return 10004;
  case EBADF: return 10009;
  case EACCES: return 10013;
  case EFAULT: return 10014;
  case EINVAL: return 10022;
  case EMFILE: return 10024;
  case EWOULDBLOCK: return 10035;
  case EINPROGRESS: return 10036;
  case EALREADY: return 10037;
  case ENOTSOCK: return 10038;
  case EMSGSIZE: return 10040;
  case EADDRINUSE: return 10048;
  case EADDRNOTAVAIL: return 10049;
  case ENETDOWN: return 10050;
  case ENETUNREACH: return 10051;
  case ENETRESET: return 10052;
  case ECONNABORTED: return 10053;
  case ECONNRESET:
  case EPIPE: return 10054;
  case ENOBUFS: return 10055;
  case EISCONN: return 10056;
  case ENOTCONN: return 10057;
  case ETIMEDOUT: return 10060;
  case ECONNREFUSED: return 10061;
  case EHOSTUNREACH: return 10065;
  default: return e;
  }
}
#endif

// Texts of the numbers this layer raises, for systems without a message table (or with a
// table that lacks them, as under some emulators).
std::string KnownErrorText(long error) {
  switch (error) {
  case kErrorAccessDenied: return "Access is denied.";
  case kErrorBadNetResponse: return "The specified server cannot perform the requested operation.";
  case kErrorUnexpectedNetwork: return "An unexpected network error occurred.";
  case kErrorInvalidParameter: return "The parameter is incorrect.";
  case kErrorConnectionRefused: return "The remote computer refused the network connection.";
  case 8: return "Not enough memory resources are available to process this command.";
  case 14: return "Not enough storage is available to complete this operation.";
  case kWsaInvalidArgument: return "An invalid argument was supplied.";
  case 10053: return "An established connection was aborted by the software in your host machine.";
  case 10054: return "An existing connection was forcibly closed by the remote host.";
  case kWsaTimedOut: return "The connection attempt timed out.";
  case kWsaConnectionRefused:
    return "No connection could be made because the target machine actively refused it.";
  case kWsaHostNotFound: return "No such host is known.";
  case kErrorCancelled: return "The operation was canceled by the user.";
  default: break;
  }
  // Numbers outside 0 to 0xFFFF are shown as 32-bit hex, so -2147467259 gives "Error 0x80004005";
  // the rest are shown in decimal, as "Error 42".
  char buffer[32];
  if (error < 0 || error > 0xFFFF)
    std::snprintf(buffer, sizeof buffer, "Error 0x%08lX",
                  static_cast<unsigned long>(error) & 0xFFFFFFFFul);
  else
    std::snprintf(buffer, sizeof buffer, "Error %ld", error);
  return buffer;
}

} // namespace

#ifdef _WIN32

SocketLibrary::SocketLibrary() {
  WSADATA data;
  // Asks for Windows Sockets 2.2. ok_ records success, so the destructor calls WSACleanup only
  // after a start-up that worked.
  ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
SocketLibrary::~SocketLibrary() {
  if (ok_) WSACleanup();
}

int LastError() {
  return WSAGetLastError();
}

NativeSocket OpenSocket(bool datagram) {
  return static_cast<NativeSocket>(socket(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM, 0));
}

int CloseSocket(NativeSocket s) {
  return closesocket(static_cast<SOCKET>(s));
}

long SendBytes(NativeSocket s, const void *data, std::size_t length) {
  // The length is capped at 1 GiB to fit send's int parameter, so a larger request is sent only in
  // part, which the returned count shows.
  const int n = length > 0x40000000 ? 0x40000000 : static_cast<int>(length);
  return send(static_cast<SOCKET>(s), static_cast<const char *>(data), n, 0);
}

long ReceiveBytes(NativeSocket s, void *buffer, std::size_t size) {
  const int n = size > 0x40000000 ? 0x40000000 : static_cast<int>(size);
  return recv(static_cast<SOCKET>(s), static_cast<char *>(buffer), n, 0);
}

namespace {
enum class WaitKind { Read, Write, Connect };

// A connection attempt that fails is reported in the exception set, not as writable.
int WaitFor(NativeSocket s, long milliseconds, WaitKind kind) {
  fd_set set, failed;
  FD_ZERO(&set);
  FD_ZERO(&failed);
  FD_SET(static_cast<SOCKET>(s), &set);
  FD_SET(static_cast<SOCKET>(s), &failed);
  timeval tv;
  // A negative time becomes an immediate check. 2500 ms gives tv_sec 2 and tv_usec 500000. Winsock
  // ignores select's first argument.
  if (milliseconds < 0) milliseconds = 0;
  tv.tv_sec = milliseconds / 1000;
  tv.tv_usec = (milliseconds % 1000) * 1000;
  // Only a connect wait passes the exception set. A failed attempt therefore also returns 1, and
  // ConnectIPv4 learns the outcome from SO_ERROR.
  const int r = kind == WaitKind::Read
                    ? select(0, &set, nullptr, nullptr, &tv)
                    : select(0, nullptr, &set, kind == WaitKind::Connect ? &failed : nullptr, &tv);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
} // namespace

int WaitReadable(NativeSocket s, long milliseconds) {
  return WaitFor(s, milliseconds, WaitKind::Read);
}

int WaitWritable(NativeSocket s, long milliseconds) {
  return WaitFor(s, milliseconds, WaitKind::Write);
}

namespace {
int WaitConnected(NativeSocket s, long milliseconds) {
  return WaitFor(s, milliseconds, WaitKind::Connect);
}
} // namespace

int SetNonBlocking(NativeSocket s, bool nonBlocking) {
  u_long mode = nonBlocking ? 1 : 0;
  // FIONBIO's value does not fit the parameter's signed type: the same bits, converted.
  constexpr auto kFionbio = static_cast<long>(static_cast<unsigned long>(FIONBIO) & 0xFFFFFFFFul);
  // Returns 0 on success, otherwise the Windows Sockets error.
  return ioctlsocket(static_cast<SOCKET>(s), kFionbio, &mode) == 0 ? 0 : LastError();
}

std::string ErrorText(long error) {
  char buffer[512] = {};
  const DWORD n =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer,
                     sizeof buffer, nullptr);
  // n is the count of characters written, and it is 0 when the system has no text for the number.
  std::string text(buffer, n);
  // System messages end with CR LF and sometimes a space; these are trimmed.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  // An empty result falls back to the built-in texts and the numeric form.
  if (text.empty()) text = KnownErrorText(error);
  return text;
}

void YieldThread() {
  Sleep(0);
}

#else

SocketLibrary::SocketLibrary() {
  // A peer that went away is reported as an error number by every write, the SSL library's too.
  signal(SIGPIPE, SIG_IGN);
  // There is nothing to start on POSIX, so the object always reports success.
  ok_ = true;
}
SocketLibrary::~SocketLibrary() = default;

int LastError() {
  return FromErrno(errno);
}

NativeSocket OpenSocket(bool datagram) {
  // SOCK_CLOEXEC keeps the socket out of any program started with exec.
  return socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
}

int CloseSocket(NativeSocket s) {
  return close(s);
}

long SendBytes(NativeSocket s, const void *data, std::size_t length) {
  // MSG_NOSIGNAL: a peer that went away is an error number, not a signal.
  return send(s, data, length, MSG_NOSIGNAL);
}

long ReceiveBytes(NativeSocket s, void *buffer, std::size_t size) {
  return recv(s, buffer, size, 0);
}

namespace {
// poll in place of select: no limit on the descriptor's value. A signal that interrupts the
// wait does not lengthen it.
int WaitFor(NativeSocket s, long milliseconds, short events) {
  pollfd p{s, events, 0};
  int r;
  do {
    // A negative time becomes an immediate check. poll also reports errors and hang-ups it was not
    // asked for, so a socket in either state returns 1.
    r = poll(&p, 1, static_cast<int>(milliseconds < 0 ? 0 : milliseconds));
  } while (r < 0 && errno == EINTR);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
} // namespace

int WaitReadable(NativeSocket s, long milliseconds) {
  return WaitFor(s, milliseconds, POLLIN);
}

int WaitWritable(NativeSocket s, long milliseconds) {
  return WaitFor(s, milliseconds, POLLOUT);
}

namespace {
int WaitConnected(NativeSocket s, long milliseconds) {
  // A finished connect, whether it worked or not, makes the socket writable or flags an error.
  // ConnectIPv4 then reads SO_ERROR to tell which.
  return WaitFor(s, milliseconds, POLLOUT);
}
} // namespace

int SetNonBlocking(NativeSocket s, bool nonBlocking) {
  // The current flags are read first so that only O_NONBLOCK changes.
  const int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0) return LastError();
  const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
  return fcntl(s, F_SETFL, wanted) == 0 ? 0 : LastError();
}

std::string ErrorText(long error) {
  return KnownErrorText(error);
}

void YieldThread() {
  sched_yield();
}

#endif

namespace {

// Strict dotted text: four decimal numbers of 0 to 255.
bool ParseDotted(const std::string &host, std::uint8_t out[4]) {
  std::size_t i = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (i >= host.size() || host[i] != '.') return false;
      ++i;
    }
    unsigned value = 0;
    std::size_t digits = 0;
    // Reading stops at a fourth digit, so "1234" fails below and does not run into the next part.
    // Leading zeros are read as decimal: "010" is 10.
    while (i < host.size() && host[i] >= '0' && host[i] <= '9' && digits < 4) {
      value = value * 10 + static_cast<unsigned>(host[i] - '0');
      ++i;
      ++digits;
    }
    // Rejects empty parts, as in "1..2.3", and values above 255, such as 256.
    if (digits == 0 || digits > 3 || value > 255) return false;
    out[part] = static_cast<std::uint8_t>(value);
  }
  return i == host.size();
}

} // namespace

bool IsDottedIPv4(const std::string &host) {
  std::uint8_t a[4];
  return ParseDotted(host, a);
}

int ResolveIPv4(const std::string &host, std::uint8_t address[4]) {
  // A dotted host never reaches the resolver. If the lookup then fails, address may still hold
  // bytes from the partial parse, so it is meaningful only when 0 is returned.
  if (ParseDotted(host, address)) return 0;
  addrinfo hints;
  std::memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo *result = nullptr;
  const int r = getaddrinfo(host.c_str(), nullptr, &hints, &result);
  if (r != 0 || result == nullptr) {
#ifdef _WIN32
    // Winsock's getaddrinfo already returns Windows Sockets numbers.
    return r != 0 ? r : kWsaHostNotFound;
#else
    // POSIX lookup codes are not errno values. A temporary failure and a permanent server failure
    // each get their own Windows Sockets number, and any other failure reads as host not found.
    return r == EAI_AGAIN ? 11002 : (r == EAI_FAIL ? 11003 : kWsaHostNotFound);
#endif
  }
  sockaddr_in sa;
  // Only the first result is used; the AF_INET hint makes it a sockaddr_in.
  std::memcpy(&sa, result->ai_addr, sizeof sa);
  std::memcpy(address, &sa.sin_addr, 4);
  freeaddrinfo(result);
  return 0;
}

int BindIPv4(NativeSocket s, const std::uint8_t *address, int port) {
  const sockaddr_in sa = MakeAddress(address, port);
  sockaddr generic;
  std::memcpy(&generic, &sa, sizeof sa);
#ifdef _WIN32
  return bind(static_cast<SOCKET>(s), &generic, sizeof sa) == 0 ? 0 : LastError();
#else
  return bind(s, &generic, sizeof sa) == 0 ? 0 : LastError();
#endif
}

namespace {
// Runs `wait` (1 ready, 0 timed out, -1 error) in slices of at most 100 ms while `cancel` is
// not set.
template <typename Wait> int Sliced(long milliseconds, const std::atomic<bool> *cancel, Wait wait) {
  // Without a flag, the wait runs once for the whole time.
  if (cancel == nullptr) return wait(milliseconds);
  constexpr long kSlice = 100;
  long left = milliseconds < 0 ? 0 : milliseconds;
  for (;;) {
    if (cancel->load()) return kWaitCancelled;
    // 250 ms runs as slices of 100, 100 and 50. A ready or error result ends the loop at once. The
    // flag is checked before each slice and again after the last one.
    const long now = left < kSlice ? left : kSlice;
    const int r = wait(now);
    if (r != 0) return r;
    left -= now;
    if (left <= 0) return cancel->load() ? kWaitCancelled : 0;
  }
}
} // namespace

int WaitCancellable(NativeSocket s, long milliseconds, bool write,
                    const std::atomic<bool> *cancel) {
  return Sliced(milliseconds, cancel,
                [&](long ms) { return write ? WaitWritable(s, ms) : WaitReadable(s, ms); });
}

bool IsWouldBlock(int error) {
  // Winsock reports a pending non-blocking connect as would-block, while POSIX gives EINPROGRESS,
  // which FromErrno maps to the second number.
  return error == 10035 /* WSAEWOULDBLOCK */ || error == 10036 /* WSAEINPROGRESS */;
}

int ConnectIPv4(NativeSocket s, const std::uint8_t address[4], int port, long milliseconds,
                const std::atomic<bool> *cancel) {
  const sockaddr_in sa = MakeAddress(address, port);
  sockaddr generic;
  std::memcpy(&generic, &sa, sizeof sa);
  // With no limit this is a plain blocking connect that returns 0 or the error number.
  if (milliseconds <= 0) {
#ifdef _WIN32
    return connect(static_cast<SOCKET>(s), &generic, sizeof sa) == 0 ? 0 : LastError();
#else
    int r;
    do {
      r = connect(s, &generic, sizeof sa);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : LastError();
#endif
  }
  // A bounded connect: start it without blocking, wait for the socket to become writable, then
  // ask it how the attempt ended.
  if (const int e = SetNonBlocking(s, true); e != 0) return e;
  int result = 0;
#ifdef _WIN32
  if (connect(static_cast<SOCKET>(s), &generic, sizeof sa) != 0) result = LastError();
#else
  if (connect(s, &generic, sizeof sa) != 0) result = LastError();
#endif
  // An immediate success or a hard failure skips the wait; only a pending attempt is waited for.
  if (IsWouldBlock(result)) {
    const int w = Sliced(milliseconds, cancel, [&](long ms) { return WaitConnected(s, ms); });
    if (w == kWaitCancelled) {
      result = kErrorCancelled;
    } else if (w == 0) {
      result = kWsaTimedOut;
    } else if (w < 0) {
      result = LastError();
    } else {
      // The socket is writable or flagged, so SO_ERROR holds the outcome: 0 means the connection
      // stood.
      int error = 0;
#ifdef _WIN32
      int length = sizeof error;
      if (getsockopt(static_cast<SOCKET>(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&error),
                     &length) != 0)
        error = LastError();
      result = error;
#else
      socklen_t length = sizeof error;
      if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        result = LastError();
      else
        result = FromErrno(error);
#endif
    }
  }
  // Blocking mode is restored on every path. The connect's own error takes priority over any error
  // from restoring it.
  const int restored = SetNonBlocking(s, false);
  return result != 0 ? result : restored;
}

std::string HostName() {
  char name[261] = {};
  // One byte is held back and the buffer starts zeroed, so the name stays terminated even when it
  // is cut short.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

} // namespace nalvi::mail::shim
