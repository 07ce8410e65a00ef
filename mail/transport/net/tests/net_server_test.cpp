// The connection layer against real servers on 127.0.0.1: the proxy daemons, a TLS server with
// a self-signed certificate, and the driver's scripted fault cases.
#include "mail/transport/net/ssl_socket.h"
#include "mail/transport/net/tests/test_env.h"
#include "mail/transport/net/wsocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace nalvi::mail {
namespace {

using testing::EnvPort;
using testing::EnvText;

// An object at namespace scope, built before the tests run and destroyed after them, so every
// socket in these tests is used within its lifetime.
const shim::SocketLibrary kSockets;

// Collects one line a byte at a time, each byte after a wait of up to 5 s. It stops at '\n', at
// 512 bytes, at a wait that ends empty or at a peer close, and returns what it has, so a missing
// line shows up as a short string in the assertion.
std::string ReadLine(CWSocket &s) {
  std::string line;
  char c = 0;
  while (line.size() < 512 && s.IsReadable(5000) && s.Receive(&c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  return line;
}

// Runs f and returns the number of the CWSocketException it raised, or 0 if it raised none. Other
// exceptions pass through and fail the test.
int ErrorOf(const std::function<void()> &f) {
  try {
    f();
  } catch (const CWSocketException &e) {
    return e.error();
  }
  return 0;
}

TEST(Socket, CloseTwiceBindAndRefusedConnect) {
  CWSocket s;
  s.Close(); // never opened
  s.Create();
  EXPECT_TRUE(s.IsOpen());
  s.Close();
  // A second Close on a closed socket must do nothing.
  s.Close();
  EXPECT_FALSE(s.IsOpen());

  s.Create();
  // An unresolvable name in Bind maps to kWsaInvalidArgument. The same socket then binds to the
  // loopback address on a port the system picks.
  EXPECT_EQ(ErrorOf([&] { s.Bind("no-such-host.invalid", 0); }), shim::kWsaInvalidArgument);
  s.Bind("127.0.0.1", 0);

  // Port 1 of the loopback interface: nobody listens there.
  CWSocket t;
  t.Create();
  EXPECT_EQ(ErrorOf([&] { t.Connect("127.0.0.1", 1); }), shim::kWsaConnectionRefused);
  // Only the fact that an error is raised is checked; the resolver's exact number for an unknown
  // name is not fixed here.
  EXPECT_NE(ErrorOf([&] { t.Connect("no-such-host.invalid", 25); }), 0);
}

TEST(Socket, WaitIsBoundedAndPeerCloseReadsZero) {
  // The silent server accepts the connection and sends nothing, so the wait must run its full
  // length and then report nothing to read.
  NALVI_REQUIRE_PORT(silent, "SILENT_PORT");
  CWSocket s;
  s.Create();
  s.Connect("127.0.0.1", silent);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(s.IsReadable(1300)); // 1 s and 300 ms
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  // A floor of 1200 ms allows for timer granularity; a ceiling of 10 s shows the wait is bounded.
  EXPECT_GE(ms, 1200);
  EXPECT_LT(ms, 10000);

  NALVI_REQUIRE_PORT(closer, "CLOSER_PORT");
  CWSocket c;
  c.Create();
  c.Connect("127.0.0.1", closer);
  ASSERT_TRUE(c.IsReadable(5000));
  char buffer[16];
  // The closer server ends the connection at once, so the socket becomes readable and the receive
  // returns 0.
  EXPECT_EQ(c.Receive(buffer, sizeof buffer), 0u);
}

// One proxy scenario: the environment variable holding the proxy's port, the target host handed to
// the proxy, the credentials and the expected error number.
struct ProxyCase {
  const char *name;
  const char *proxyPortVar;
  int kind; // 4 SOCKS 4, 5 SOCKS 5, 8 HTTP
  const char *host;
  const char *user;
  const char *password;
  int expectedError; // 0: the banner arrives through the proxy
};

class ThroughProxy : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ThroughProxy, ReachesTheBannerOrFailsWithItsNumber) {
  const ProxyCase &c = GetParam();
  NALVI_REQUIRE_PORT(banner, "BANNER_PORT");
  const int proxy = EnvPort(c.proxyPortVar);
  // If the driver did not start this proxy, only this case is skipped.
  if (proxy == 0) GTEST_SKIP() << c.proxyPortVar << " not set";
  CWSocket s;
  s.Create();
  std::string response;
  const int error = ErrorOf([&] {
    switch (c.kind) {
    case 4: s.ConnectViaSocks4(c.host, banner, "127.0.0.1", proxy, 5000); break;
    case 5: s.ConnectViaSocks5(c.host, banner, "127.0.0.1", proxy, c.user, c.password, 5000); break;
    default:
      s.ConnectViaHttpProxy(c.host, banner, "127.0.0.1", proxy, response, c.user, c.password, 5000,
                            "mevrata-test/1.0");
    }
  });
  EXPECT_EQ(error, c.expectedError);
  if (c.expectedError == 0) {
    // The banner must be the very first bytes after the negotiation. A leftover proxy byte, or a
    // greeting byte taken by the proxy code, would break the match.
    EXPECT_EQ(ReadLine(s), "220 banner\r\n");
    if (c.kind == 8) {
      // The HTTP proxy's header is handed back in response, and it must start with the status
      // line.
      EXPECT_EQ(response.rfind("HTTP/1.", 0), 0u) << response;
    }
  } else {
    EXPECT_FALSE(s.IsOpen()); // closed before the exception was raised again
  }
}

// Each case is named by its first field in the test output. The fault ports belong to scripted
// servers that send a refusal, nothing at all, an unexpected method or an unknown address type.
// The last case's user name is too long for SOCKS 5's one-byte length field.
INSTANTIATE_TEST_SUITE_P(
    Daemons, ThroughProxy,
    ::testing::Values(
        ProxyCase{"socks4_dante", "DANTE_PORT", 4, "127.0.0.1", "", "", 0},
        ProxyCase{"socks4_dante_name", "DANTE_PORT", 4, "localhost", "", "", 0},
        ProxyCase{"socks5_open", "MICROSOCKS_PORT", 5, "127.0.0.1", "", "", 0},
        ProxyCase{"socks5_domain", "MICROSOCKS_PORT", 5, "localhost", "", "", 0},
        ProxyCase{"socks5_user", "MICROSOCKS_AUTH_PORT", 5, "localhost", "mevrata", "s3cret", 0},
        ProxyCase{"socks5_bad_password", "MICROSOCKS_AUTH_PORT", 5, "localhost", "mevrata", "wrong",
                  shim::kErrorAccessDenied},
        ProxyCase{"socks5_no_user_but_required", "MICROSOCKS_AUTH_PORT", 5, "localhost", "", "",
                  shim::kWsaConnectionRefused},
        ProxyCase{"http_open", "TINYPROXY_PORT", 8, "127.0.0.1", "", "", 0},
        ProxyCase{"http_407", "TINYPROXY_AUTH_PORT", 8, "127.0.0.1", "", "",
                  shim::kErrorConnectionRefused},
        ProxyCase{"http_basic", "TINYPROXY_AUTH_PORT", 8, "127.0.0.1", "mevrata", "s3cret", 0},
        ProxyCase{"socks4_rejects_91", "FAULT_SOCKS4_REJECT_PORT", 4, "127.0.0.1", "", "",
                  shim::kErrorBadNetResponse},
        ProxyCase{"socks4_silent", "FAULT_SOCKS4_SILENT_PORT", 4, "127.0.0.1", "", "",
                  shim::kWsaTimedOut},
        ProxyCase{"socks5_method2_without_user", "FAULT_SOCKS5_METHOD2_PORT", 5, "127.0.0.1", "",
                  "", shim::kWsaConnectionRefused},
        ProxyCase{"socks5_unknown_address_type", "FAULT_SOCKS5_ATYP_PORT", 5, "127.0.0.1", "", "",
                  shim::kErrorInvalidParameter},
        ProxyCase{"socks5_user_too_long", "MICROSOCKS_AUTH_PORT", 5, "localhost",
                  "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu"
                  "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu"
                  "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu"
                  "uuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuuu",
                  "x", shim::kErrorInvalidParameter}),
    [](const ::testing::TestParamInfo<ProxyCase> &param) { return std::string(param.param.name); });

TEST(Socks5, DomainReplyInTwoPiecesIsReadToItsLastByte) {
  NALVI_REQUIRE_PORT(proxy, "FAULT_SOCKS5_SPLIT_PORT");
  CWSocket s;
  s.Create();
  // A single missed or extra byte of the proxy's reply would shift or cut into the expected line.
  s.ConnectViaSocks5("localhost", 25, "127.0.0.1", proxy, "", "", 5000);
  // The greeting follows the reply in the same segment: none of it was taken by the proxy code.
  EXPECT_EQ(ReadLine(s), "220 after socks\r\n");
}

class Tls : public ::testing::Test {
protected:
  // TLS_PORT and CERT both come from the driver; if either is missing, every Tls test is skipped.
  void SetUp() override {
    port_ = EnvPort("TLS_PORT");
    cert_ = EnvText("CERT");
    if (port_ == 0 || cert_.empty()) GTEST_SKIP() << "TLS server not set";
  }
  int port_ = 0;
  std::string cert_;
};

TEST_F(Tls, SelfSignedServerIsRefusedUnlessTrustedOrVerificationIsOff) {
  struct Case {
    bool verify;
    bool trust;
    const char *host;
    bool ok;
  };
  for (const Case &c :
       {Case{true, false, "127.0.0.1", false}, Case{true, false, "localhost", false},
        Case{false, false, "127.0.0.1", true}, Case{true, true, "localhost", true},
        Case{true, true, "127.0.0.1", true}}) {
    SCOPED_TRACE(std::string(c.host) + (c.verify ? " verify" : " no-verify") +
                 (c.trust ? " trusted" : ""));
    SslContext ctx;
    ASSERT_TRUE(ctx.Create(c.verify));
    if (c.trust) {
      ASSERT_TRUE(ctx.AddTrustedFile(cert_));
    }
    CWSocket socket;
    socket.Create();
    SslSocket ssl;
    ASSERT_TRUE(ssl.Create(ctx, socket));
    const bool ok = ssl.Connect(c.host, port_);
    // The errors are collected right after the attempt, so a failure's message must name the
    // certificate check.
    const std::string errors = SslErrorDescription();
    EXPECT_EQ(ok, c.ok) << errors;
    if (!c.ok) {
      EXPECT_NE(errors.find("certificate verify failed"), std::string::npos) << errors;
    }
    if (ok) {
      // One byte read leaves the rest decrypted inside OpenSSL: readable at once.
      char first = 0;
      ASSERT_TRUE(ssl.IsReadable(5000));
      ASSERT_EQ(ssl.Receive(&first, 1), 1);
      EXPECT_EQ(first, '2');
      // A wait of 0 can succeed here only because the rest of the record is already decrypted
      // inside the session.
      EXPECT_TRUE(ssl.IsReadable(0));
      char rest[64] = {};
      const long n = ssl.Receive(rest, sizeof rest);
      // A zero or negative count becomes an empty string, so the comparison fails instead of
      // building a string with a bad length.
      EXPECT_EQ(std::string(rest, static_cast<std::size_t>(n > 0 ? n : 0)), "20 tls\r\n");
      const std::string line = "PING\r\n";
      EXPECT_EQ(ssl.Send(line.data(), line.size()), static_cast<long>(line.size()));
    }
    ssl.Close();
    // SslSocket::Close also closes the CWSocket it was bound to, not only the TLS session.
    EXPECT_FALSE(socket.IsOpen());
    ssl.Close(); // twice is harmless
  }
}

// The server on TLS_OTHER_PORT presents the other certificate. Even with that certificate trusted,
// both names must be refused, so the refusal comes from the name check rather than the chain.
TEST_F(Tls, TrustedCertificateForAnotherNameIsRefused) {
  const int other = EnvPort("TLS_OTHER_PORT");
  const std::string otherCert = EnvText("CERT_OTHER");
  if (other == 0 || otherCert.empty()) GTEST_SKIP();
  for (const char *host : {"127.0.0.1", "localhost"}) {
    SslContext ctx;
    ASSERT_TRUE(ctx.Create(true));
    ASSERT_TRUE(ctx.AddTrustedFile(otherCert));
    CWSocket socket;
    socket.Create();
    SslSocket ssl;
    ASSERT_TRUE(ssl.Create(ctx, socket));
    EXPECT_FALSE(ssl.Connect(host, other)) << host;
    EXPECT_NE(SslErrorDescription().find("certificate verify failed"), std::string::npos);
  }
}

// The name checked in the handshake is the target given to the proxy, localhost, not the proxy's
// own address. With cert_ trusted, success depends on that name matching.
TEST_F(Tls, HandshakeThroughSocks5ChecksTheTargetName) {
  const int proxy = EnvPort("MICROSOCKS_PORT");
  if (proxy == 0) GTEST_SKIP();
  SslContext ctx;
  ASSERT_TRUE(ctx.Create(true));
  ASSERT_TRUE(ctx.AddTrustedFile(cert_));
  CWSocket socket;
  socket.Create();
  SslSocket ssl;
  ASSERT_TRUE(ssl.Create(ctx, socket));
  ASSERT_TRUE(ssl.ConnectViaSocks5("localhost", port_, "127.0.0.1", proxy, "", "", 5000))
      << SslErrorDescription();
  char buffer[64];
  ASSERT_TRUE(ssl.IsReadable(5000));
  EXPECT_GT(ssl.Receive(buffer, sizeof buffer), 0);
}

} // namespace
} // namespace nalvi::mail
