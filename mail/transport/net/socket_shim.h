// The few socket calls that differ between Winsock and POSIX, behind one small interface. Errors
// are reported as Windows Sockets numbers on both systems so that callers and their users see
// the same values everywhere.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace nalvi::mail::shim {

#ifdef _WIN32
using NativeSocket = std::uintptr_t; // SOCKET
#else
using NativeSocket = int;
#endif

inline constexpr NativeSocket kInvalidSocket =
    static_cast<NativeSocket>(~static_cast<NativeSocket>(0));

// Windows Sockets error numbers used by the connection layer.
inline constexpr int kErrorAccessDenied = 5;         // ERROR_ACCESS_DENIED
inline constexpr int kErrorBadNetResponse = 58;      // ERROR_BAD_NET_RESP
inline constexpr int kErrorUnexpectedNetwork = 59;   // ERROR_UNEXP_NET_ERR
inline constexpr int kErrorInvalidParameter = 87;    // ERROR_INVALID_PARAMETER
inline constexpr int kErrorConnectionRefused = 1225; // ERROR_CONNECTION_REFUSED
inline constexpr int kWsaInvalidArgument = 10022;    // WSAEINVAL
inline constexpr int kWsaTimedOut = 10060;           // WSAETIMEDOUT
inline constexpr int kWsaConnectionRefused = 10061;  // WSAECONNREFUSED
inline constexpr int kWsaHostNotFound = 11001;       // WSAHOST_NOT_FOUND
inline constexpr int kErrorCancelled = 1223;         // ERROR_CANCELLED

// Starts Windows Sockets for the life of the object (nothing to do on POSIX). Programs make one
// at start-up.
class SocketLibrary {
public:
  SocketLibrary();
  ~SocketLibrary();
  SocketLibrary(const SocketLibrary &) = delete;
  SocketLibrary &operator=(const SocketLibrary &) = delete;
  bool ok() const { return ok_; }

private:
  bool ok_ = false;
};

// The calling thread's last socket error as a Windows Sockets number.
int LastError();

NativeSocket OpenSocket(bool datagram);
int CloseSocket(NativeSocket s);
// Resolves dotted text first, then by name lookup (first IPv4 address). Writes the address in
// network order. Returns 0 or a Windows Sockets error number.
int ResolveIPv4(const std::string &host, std::uint8_t address[4]);
bool IsDottedIPv4(const std::string &host);
int BindIPv4(NativeSocket s, const std::uint8_t *address /* null: any */, int port);
// Connects within `milliseconds` (0 or less: no limit); a connection that does not stand in
// time gives kWsaTimedOut. The socket is blocking again afterwards.
// With `cancel`, a flag another thread may set, the wait ends soon after it is set and the
// result is kErrorCancelled.
int ConnectIPv4(NativeSocket s, const std::uint8_t address[4], int port, long milliseconds = 0,
                const std::atomic<bool> *cancel = nullptr);
// Switches the socket between blocking and non-blocking operation; 0 or an error number.
int SetNonBlocking(NativeSocket s, bool nonBlocking);
// True for the error numbers of an operation that would have blocked (non-blocking sockets).
bool IsWouldBlock(int error);
// Return the count or -1 (then LastError() tells why).
long SendBytes(NativeSocket s, const void *data, std::size_t length);
long ReceiveBytes(NativeSocket s, void *buffer, std::size_t size);
// 1 readable, 0 timed out, -1 error. The time is split into whole seconds and microseconds.
int WaitReadable(NativeSocket s, long milliseconds);
// The same for room to write.
int WaitWritable(NativeSocket s, long milliseconds);
// WaitReadable or WaitWritable in slices of at most 100 ms, so that a flag set by another thread
// (the user's Cancel) ends the wait soon: then the result is kWaitCancelled.
inline constexpr int kWaitCancelled = -2;
int WaitCancellable(NativeSocket s, long milliseconds, bool write, const std::atomic<bool> *cancel);
// The local machine's host name, or an empty string.
std::string HostName();
// The system's text for an error number (Windows: the system message table).
std::string ErrorText(long error);
// Gives up the rest of the processor's time slice.
void YieldThread();

} // namespace nalvi::mail::shim
