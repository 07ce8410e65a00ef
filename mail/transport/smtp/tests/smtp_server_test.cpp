// The SMTP session against real servers on 127.0.0.1: aiosmtpd (LOGIN, PLAIN, CRAM-MD5; plain
// and implicit TLS; directly and through the proxy daemons) and the driver's scripted fault
// cases.
#include "mail/transport/mime_message.h"
#include "mail/transport/net/tests/test_env.h"
#include "mail/transport/smtp/ntlm_client.h"
#include "mail/transport/smtp/smtp_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace nalvi::mail {
namespace {

using testing::EnvPort;
using testing::EnvText;

// Has static storage, so it is constructed before any test runs and destroyed after all of them.
const shim::SocketLibrary kSockets;

// A missing file gives an empty string, so a mail that never arrived shows up as a readable
// mismatch rather than an exception.
std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A mail with fixed data; its data holds a line that needs dot-stuffing.
struct TestMail final : MailSource {
  std::string from = "sender@example.test";
  std::vector<std::string> to, cc, bcc;
  std::string body = "Hello.\r\n..a line that began with a dot\r\nBye";

  std::string FromAddress() const override { return from; }
  std::vector<std::string> Recipients() const override {
    // The order is To, then Cc, then Bcc; the .rcpt check in the Session test expects the same
    // order after the sender.
    std::vector<std::string> all = to;
    all.insert(all.end(), cc.begin(), cc.end());
    all.insert(all.end(), bcc.begin(), bcc.end());
    return all;
  }
  std::string Header() const {
    // Only the first To and the first Cc appear, and Bcc never does. The hidden recipient
    // therefore exists only in the envelope, and `to` must not be empty.
    std::string h = "From: " + from + "\r\nTo: " + to.front() + "\r\n";
    if (!cc.empty()) h += "Cc: " + cc.front() + "\r\n";
    return h + "Subject: test\r\n";
  }
  void Render(MailDataSink &sink) const override {
    sink.Write(Header());
    sink.Write("\r\n");
    sink.Write(body);
  }
  // What the server keeps: dot-stuffing undone.
  std::string Received() const {
    // The stored copy ends with CRLF after "Bye" even though `body` has none, and the leading ".."
    // of the third line is stored as ".".
    return Header() + "\r\nHello.\r\n.a line that began with a dot\r\nBye\r\n";
  }
};

// Records every reply the session reads.
class RecordingConnection : public CMEVRATASMTPConnection {
public:
  std::vector<std::string> replies;

protected:
  bool ReadResponse() override {
    // The reply is recorded even when the read fails, so a test can inspect whatever was assembled
    // up to that point.
    const bool ok = CMEVRATASMTPConnection::ReadResponse();
    replies.push_back(GetLastCommandResponse());
    return ok;
  }
};

struct Outcome {
  // All fields stay zero or empty when the call returned normally.
  std::uint32_t code = 0;
  std::string lastResponse;
  std::string text;
};

template <typename F> Outcome Attempt(F &&f) {
  // Only this exception type is caught; anything else propagates and gtest reports it as an error
  // of the test.
  try {
    f();
  } catch (const CMEVRATASMTPException &e) {
    return {e.Code(), NarrowBytes(e.LastResponse()), e.Describe()};
  }
  return {};
}

constexpr std::uint32_t Msg(int n) {
  // Builds a facility-4 value: Msg(529) is 0x80040211, which Describe turns into message 529 of
  // the table.
  return 0x80040000u | static_cast<std::uint32_t>(n);
}
constexpr std::uint32_t Sys(int n) {
  // Builds a facility-7 value: Sys(10060) is 0x8007274C, whose description comes from the system's
  // text for 10060.
  return 0x80070000u | static_cast<std::uint32_t>(n);
}

struct SessionCase {
  const char *name;
  // Uses MakeAuthMechanism's numbering; 0 is used for the sessions without authentication.
  int auth;
  bool ssl;
  // In the cases below, 1, 2 and 3 go with the SOCKS4, SOCKS5 and HTTP proxy ports respectively.
  int proxyType;
  const char *proxyPortVar;
  const char *proxyUser;
  const char *password;
  bool trust;                 // trust the test certificate (else verification is off)
  std::uint32_t expectedCode; // 0: the mail arrives
};

class Session : public ::testing::TestWithParam<SessionCase> {};

TEST_P(Session, SendsOrFailsWithItsCode) {
  const SessionCase &c = GetParam();
  const int port = EnvPort(c.ssl ? "SMTPS_PORT" : "SMTP_PORT");
  const std::string spool = EnvText("SPOOL");
  // The ports and the spool directory come from the environment the test script sets up. Without
  // them the case is skipped rather than failed.
  if (port == 0 || spool.empty()) GTEST_SKIP() << "run through run_smtp_tests.py";
  CMEVRATASMTPConnection connection;
  connection.SetTimeout(10000);
  if (c.proxyType != 0) {
    const int proxy = EnvPort(c.proxyPortVar);
    if (proxy == 0) GTEST_SKIP() << c.proxyPortVar;
    connection.SetProxyType(c.proxyType);
    connection.SetProxyHost("127.0.0.1");
    connection.SetProxyPort(proxy);
    connection.SetProxyUserName(c.proxyUser);
    connection.SetProxyPassword("s3cret");
    connection.SetUserAgent("mevrata-test");
  }
  if (c.ssl) {
    connection.SetSslVerify(c.trust);
    if (c.trust) connection.SetTrustedCertificateFile(EnvText("CERT"));
  }
  TestMail mail;
  mail.to = {std::string("to-") + c.name + "@example.test"};
  mail.cc = {"cc@example.test"};
  mail.bcc = {"hidden@example.test"};
  const Outcome o = Attempt([&] {
    // Verified TLS sessions connect by the name "localhost"; all others connect by address.
    connection.Connect(c.ssl && c.trust ? "localhost" : "127.0.0.1", c.auth, "mevrata", c.password,
                       port, c.ssl);
    connection.SendMail(mail);
    connection.Disconnect(true);
  });
  // ASSERT stops a wrong outcome here, so the spool checks never run against a session that failed
  // unexpectedly.
  ASSERT_EQ(o.code, c.expectedCode) << o.text;
  EXPECT_FALSE(connection.IsConnected());
  if (std::string(c.name).ends_with("_wrong")) {
    // The last response must start with the server's own "535 " refusal, proving the error carries
    // the reply that caused it.
    EXPECT_EQ(o.lastResponse.rfind("535 ", 0), 0u) << o.lastResponse; // the server's refusal
  }
  if (c.expectedCode != 0) return;
  // Each case writes its own spool files because the case name is part of the first To address.
  const std::string base = spool + "/" + mail.to.front();
  EXPECT_EQ(ReadFile(base + ".eml"), mail.Received());
  // The envelope lists the sender, then every recipient including Bcc, one per line.
  EXPECT_EQ(ReadFile(base + ".rcpt"),
            "sender@example.test\n" + mail.to.front() + "\ncc@example.test\nhidden@example.test\n");
}

INSTANTIATE_TEST_SUITE_P(
    Aiosmtpd, Session,
    ::testing::Values(
        SessionCase{"none", 0, false, 0, "", "", "", false, 0},
        SessionCase{"login", 2, false, 0, "", "", "s3cret", false, 0},
        SessionCase{"plain", 3, false, 0, "", "", "s3cret", false, 0},
        SessionCase{"cram", 1, false, 0, "", "", "s3cret", false, 0},
        SessionCase{"login_wrong", 2, false, 0, "", "", "bad", false, Msg(529)},
        SessionCase{"plain_wrong", 3, false, 0, "", "", "bad", false, Msg(534)},
        SessionCase{"cram_wrong", 1, false, 0, "", "", "bad", false, Msg(536)},
        SessionCase{"tls_login_noverify", 2, true, 0, "", "", "s3cret", false, 0},
        SessionCase{"tls_cram_trusted", 1, true, 0, "", "", "s3cret", true, 0},
        SessionCase{"tls_plain_trusted", 3, true, 0, "", "", "s3cret", true, 0},
        SessionCase{"socks4_dante", 2, false, 1, "DANTE_PORT", "", "s3cret", false, 0},
        SessionCase{"socks5_open", 3, false, 2, "MICROSOCKS_PORT", "", "s3cret", false, 0},
        SessionCase{"socks5_user", 1, false, 2, "MICROSOCKS_AUTH_PORT", "mevrata", "s3cret", false,
                    0},
        SessionCase{"socks5_tls", 2, true, 2, "MICROSOCKS_AUTH_PORT", "mevrata", "s3cret", true, 0},
        SessionCase{"http_open", 0, false, 3, "TINYPROXY_PORT", "", "", false, 0},
        SessionCase{"http_user_tls", 3, true, 3, "TINYPROXY_AUTH_PORT", "mevrata", "s3cret", true,
                    0},
        SessionCase{"http_407", 2, false, 3, "TINYPROXY_AUTH_PORT", "", "s3cret", false, Sys(1225)},
        SessionCase{"socks4_silent", 0, false, 1, "FAULT_SOCKS4_SILENT_PORT", "", "", false,
                    Sys(10060)}),
    [](const ::testing::TestParamInfo<SessionCase> &param) {
      // gtest needs these names to be unique and made only of letters, digits and underscores.
      return std::string(param.param.name);
    });

TEST(SessionTls, SelfSignedServerIsRefusedByDefault) {
  NALVI_REQUIRE_PORT(port, "SMTPS_PORT");
  CMEVRATASMTPConnection connection;
  connection.SetTimeout(10000);
  // No SetSslVerify call is made, so the refusal shows that verification is on by default.
  const Outcome o =
      Attempt([&] { connection.Connect("127.0.0.1", 2, "mevrata", "s3cret", port, true); });
  EXPECT_EQ(o.code, Msg(545));
  // The TLS library's detail arrives as the last response and fills "%1" of message 545.
  EXPECT_NE(o.lastResponse.find("certificate verify failed"), std::string::npos) << o.text;
  EXPECT_EQ(o.text.rfind("Failed to connect via SSL: Details:", 0), 0u) << o.text;
  EXPECT_FALSE(connection.IsConnected());
}

TEST(SessionNtlm, NeedsTheSystemSecurityPackage) {
  NALVI_REQUIRE_PORT(port, "SMTP_PORT");
  CMEVRATASMTPConnection connection;
  connection.SetTimeout(10000);
  // Method 4 with empty credentials, since NtlmMechanism ignores them.
  const Outcome o = Attempt([&] { connection.Connect("127.0.0.1", 4, "", "", port, false); });
#ifdef _WIN32
  EXPECT_NE(o.code, 0u) << "the test server knows no NTLM";
#else
  // On other platforms the result NtlmAuthenticate returns is thrown unchanged as the exception
  // code.
  EXPECT_EQ(o.code, kSecUnsupportedFunction) << o.text;
#endif
  EXPECT_FALSE(connection.IsConnected());
}

// --- the scripted fault cases ---------------------------------------------------------------

std::string FaultLog(const std::string &name) {
  // The scripted server keeps one log per fault case, named after the case, of what the client
  // sent.
  return ReadFile(EnvText("FAULT_LOG") + "/" + name + ".log");
}

TEST(Faults, TwoLineGreetingIsOneReply) {
  NALVI_REQUIRE_PORT(port, "FAULT_TWO_LINE_GREETING_PORT");
  RecordingConnection c;
  c.SetHeloHostName("client.test");
  // No authentication and no STARTTLS wanted: the oldest greeting, HELO.
  c.SetStartTls(CMEVRATASMTPConnection::StartTlsPolicy::Never);
  c.Connect("127.0.0.1", 0, "", "", port);
  ASSERT_GE(c.replies.size(), 2u);
  // Both greeting lines are joined with CRLF into a single recorded reply, not two.
  EXPECT_EQ(c.replies[0], "220-fault.test first\r\n220 fault.test second");
  // With no authentication the session says HELO and never AUTH.
  const std::string log = FaultLog("TWO_LINE_GREETING");
  EXPECT_NE(log.find("HELO client.test\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("AUTH"), std::string::npos);
  EXPECT_EQ(log.find("EHLO"), std::string::npos);
  c.Disconnect(true);
}

TEST(Faults, RepliesInPiecesAndOver4KiBAreAssembled) {
  NALVI_REQUIRE_PORT(port, "FAULT_PIECES_PORT");
  RecordingConnection c;
  c.SetStartTls(CMEVRATASMTPConnection::StartTlsPolicy::Never);
  c.Connect("127.0.0.1", 0, "", "", port);
  // Exactly two replies are expected: the greeting delivered in pieces, and the reply to HELO.
  ASSERT_EQ(c.replies.size(), 2u);
  EXPECT_EQ(c.replies[0], "220-first line\r\n220-second line\r\n220 third line");
  EXPECT_GT(c.replies[1].size(), 4096u);
  // The last 10 characters prove the >4 KiB reply was read through to its final line, "\r\n250
  // done".
  EXPECT_EQ(c.replies[1].substr(c.replies[1].size() - 10), "\r\n250 done");
  EXPECT_EQ(c.GetLastCommandResponseCode(), 250);
}

TEST(Faults, SilentServerGivesTheTimeOutErrorWithinTheLimit) {
  NALVI_REQUIRE_PORT(port, "FAULT_SILENT_PORT");
  CMEVRATASMTPConnection c;
  // A 1500 ms limit keeps the case short.
  c.SetTimeout(1500);
  const auto t0 = std::chrono::steady_clock::now();
  const Outcome o = Attempt([&] { c.Connect("127.0.0.1", 0, "", "", port); });
  const auto seconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  EXPECT_EQ(o.code, Msg(550));
  EXPECT_EQ(o.lastResponse, "");
  EXPECT_EQ(o.text, "Timed out: the server did not answer within the time limit, Last Response: ");
  // The wait for the greeting only: no QUIT is sent to a server that let the time run out.
  EXPECT_GE(seconds, 1400);
  EXPECT_LT(seconds, 2900);
  EXPECT_FALSE(c.IsConnected());
}

TEST(Faults, CancelEndsAWaitingSessionSoon) {
  NALVI_REQUIRE_PORT(port, "FAULT_SILENT_PORT");
  // Atomic because the helper thread writes it while the connection reads it.
  std::atomic<bool> cancel{false};
  CMEVRATASMTPConnection c;
  c.SetTimeout(20000);
  c.SetCancelFlag(&cancel);
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  const auto t0 = std::chrono::steady_clock::now();
  const Outcome o = Attempt([&] { c.Connect("127.0.0.1", 0, "", "", port); });
  // The join comes before the checks because a joinable std::thread that is destroyed ends the
  // program.
  user.join();
  EXPECT_EQ(o.code, Msg(552)) << o.text;
  EXPECT_EQ(o.text, "Sending was cancelled");
  // Three seconds against a 20-second limit shows the wait ended on the flag, not on the time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
  EXPECT_FALSE(c.IsConnected());
}

TEST(Faults, Ehlo502Fails516WithoutHelo) {
  NALVI_REQUIRE_PORT(port, "FAULT_EHLO_502_PORT");
  CMEVRATASMTPConnection c;
  const Outcome o = Attempt([&] { c.Connect("127.0.0.1", 2, "u", "p", port); });
  // A 502 to EHLO ends the attempt with 516; there is no HELO retry.
  EXPECT_EQ(o.code, Msg(516));
  EXPECT_EQ(o.lastResponse, "502 command not implemented");
  const std::string log = FaultLog("EHLO_502");
  EXPECT_EQ(log.find("HELO"), std::string::npos) << log;
  EXPECT_NE(log.find("QUIT"), std::string::npos) << log; // closed gracefully
}

TEST(Faults, LoginChallengesCompareWithoutCase) {
  NALVI_REQUIRE_PORT(port, "FAULT_LOGIN_CAPITALS_PORT");
  CMEVRATASMTPConnection c;
  // An uncaught exception here would fail the test, so reaching the check already proves
  // authentication worked.
  c.Connect("127.0.0.1", 2, "mevrata", "s3cret", port);
  EXPECT_EQ(c.GetLastCommandResponse(), "235 accepted");
}

TEST(Faults, PlainDialogueOfOlderServersIsKept) {
  NALVI_REQUIRE_PORT(port, "FAULT_PLAIN_DIALOGUE_PORT");
  CMEVRATASMTPConnection c;
  c.Connect("127.0.0.1", 3, "mevrata", "s3cret", port);
  EXPECT_EQ(c.GetLastCommandResponse(), "235 accepted");
  const std::string log = FaultLog("PLAIN_DIALOGUE");
  EXPECT_NE(log.find("AUTH PLAIN\r\nmevrata\r\ns3cret\r\n"), std::string::npos) << log;
}

TEST(Faults, Rcpt251IsAcceptedAnd550Fails524) {
  NALVI_REQUIRE_PORT(port, "FAULT_RCPT_PORT");
  CMEVRATASMTPConnection c;
  c.Connect("127.0.0.1", 0, "", "", port);
  TestMail ok;
  // The scripted server answers 251 for one of these two addresses, and the mail must still go
  // through.
  ok.to = {"someone@fault.test", "forward@fault.test"};
  c.SendMail(ok);
  EXPECT_EQ(c.GetLastCommandResponse(), "250 queued");
  TestMail bad;
  bad.to = {"someone@fault.test"};
  // Only the Bcc recipient is refused, so the failure comes from the envelope, not the header.
  bad.bcc = {"nobody@fault.test"};
  const Outcome o = Attempt([&] { c.SendMail(bad); });
  EXPECT_EQ(o.code, Msg(524));
  EXPECT_EQ(o.lastResponse, "550 no such user here");
  EXPECT_TRUE(c.IsConnected()); // the owner closes it
}

TEST(Faults, WrongQuitReplyReachesOnlyAnExplicitDisconnect) {
  NALVI_REQUIRE_PORT(port, "FAULT_QUIT_WRONG_PORT");
  {
    CMEVRATASMTPConnection c;
    // Leaving the scope destroys the connection, and whatever QUIT receives there raises no
    // exception.
    c.Connect("127.0.0.1", 0, "", "", port);
  } // destroyed: the 500 to QUIT goes nowhere
  CMEVRATASMTPConnection c;
  c.Connect("127.0.0.1", 0, "", "", port);
  // Only an explicit Disconnect reports the wrong QUIT reply, and it still closes the connection.
  const Outcome o = Attempt([&] { c.Disconnect(true); });
  EXPECT_EQ(o.code, Msg(518));
  EXPECT_EQ(o.text, "Unexpected QUIT response, Last Response: 500 what?");
  EXPECT_FALSE(c.IsConnected());
}

// A part that cannot be rendered after DATA: the mail must not be ended (a cut message would be
// delivered) and QUIT would be read as data, so the connection is simply closed.
struct FailingMail final : MailSource {
  std::string FromAddress() const override { return "sender@fault.test"; }
  std::vector<std::string> Recipients() const override { return {"someone@fault.test"}; }
  void Render(MailDataSink &sink) const override {
    // Part of the data has already been written when the failure occurs.
    sink.Write("Subject: cut\r\n\r\nfirst part of the body\r\n");
    throw CMEVRATASMTPException(MailMessage::FailedBodyPartBody);
  }
};

TEST(Faults, FailureInTheDataClosesWithoutQuitOrFinalDot) {
  NALVI_REQUIRE_PORT(port, "FAULT_DATA_ABORT_PORT");
  CMEVRATASMTPConnection c;
  c.Connect("127.0.0.1", 0, "", "", port);
  const Outcome o = Attempt([&] { c.SendMail(FailingMail()); });
  EXPECT_EQ(o.code, Msg(514));
  const auto t0 = std::chrono::steady_clock::now();
  c.Disconnect(true); // no QUIT: nothing to wait for
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_FALSE(c.IsConnected());
  // The server saw the connection end inside the data: no message, no QUIT.
  std::string log;
  // Polls for up to 50 × 100 ms = 5 s, because the server writes its log only after it sees the
  // connection end.
  for (int i = 0; i < 50 && log.find("(closed") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    log = FaultLog("DATA_ABORT");
  }
  EXPECT_NE(log.find("(closed in the data)"), std::string::npos) << log;
  EXPECT_EQ(log.find("QUIT"), std::string::npos) << log;
}

TEST(Faults, EndlessReplyIsCutAtOneMiB) {
  NALVI_REQUIRE_PORT(port, "FAULT_ENDLESS_PORT");
  CMEVRATASMTPConnection c;
  // The long limit shows that the failure below comes from the size cap, not from the time-out.
  c.SetTimeout(20000);
  const auto t0 = std::chrono::steady_clock::now();
  const Outcome o = Attempt([&] { c.Connect("127.0.0.1", 0, "", "", port); });
  EXPECT_EQ(o.code, Msg(512));
  // Exactly 1 MiB (1048576 bytes) of the endless reply is kept as the last response.
  EXPECT_EQ(o.lastResponse.size(), 1024u * 1024u);
  EXPECT_EQ(o.lastResponse.rfind("220-yyy", 0), 0u);
  // Failed on the size, long before the time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15));
}

// --- STARTTLS against a submission server that demands it ------------------------------------

struct StartTlsCase {
  const char *name;
  CMEVRATASMTPConnection::StartTlsPolicy policy;
  bool verify;
  bool trust;
  const char *host;
  std::uint32_t expectedCode;
};

class StartTls : public ::testing::TestWithParam<StartTlsCase> {};

TEST_P(StartTls, UpgradesBeforeAuthenticating) {
  const StartTlsCase &c = GetParam();
  NALVI_REQUIRE_PORT(port, "SUBMISSION_PORT");
  CMEVRATASMTPConnection connection;
  connection.SetTimeout(10000);
  // The policy, the verification and the trusted certificate are all set before Connect, because
  // the upgrade happens during it.
  connection.SetStartTls(c.policy);
  connection.SetSslVerify(c.verify);
  if (c.trust) connection.SetTrustedCertificateFile(EnvText("CERT"));
  TestMail mail;
  mail.to = {std::string("starttls-") + c.name + "@example.test"};
  bool tls = false;
  const Outcome o = Attempt([&] {
    connection.Connect(c.host, 2, "mevrata", "s3cret", port, false);
    // Taken right after Connect, before sending, so it shows the upgrade came before
    // authentication.
    tls = connection.IsTls();
    connection.SendMail(mail);
    connection.Disconnect(true);
  });
  ASSERT_EQ(o.code, c.expectedCode) << o.text;
  EXPECT_FALSE(connection.IsConnected());
  if (c.expectedCode != 0) return;
  EXPECT_TRUE(tls);
  EXPECT_EQ(ReadFile(EnvText("SPOOL") + "/" + mail.to.front() + ".eml"), mail.Received());
}

INSTANTIATE_TEST_SUITE_P(
    Submission, StartTls,
    ::testing::Values(
        StartTlsCase{"trusted", CMEVRATASMTPConnection::StartTlsPolicy::Auto, true, true,
                     "localhost", 0},
        StartTlsCase{"required", CMEVRATASMTPConnection::StartTlsPolicy::Require, true, true,
                     "localhost", 0},
        // The account's opt-out for a self-signed certificate.
        StartTlsCase{"no_verify", CMEVRATASMTPConnection::StartTlsPolicy::Auto, false, false,
                     "127.0.0.1", 0},
        // Without the opt-out the self-signed certificate is refused.
        StartTlsCase{"self_signed", CMEVRATASMTPConnection::StartTlsPolicy::Auto, true, false,
                     "127.0.0.1", Msg(545)},
        // Without STARTTLS the server refuses AUTH ("530 Must issue a STARTTLS command first").
        StartTlsCase{"never", CMEVRATASMTPConnection::StartTlsPolicy::Never, true, true,
                     "localhost", Msg(525)}),
    [](const ::testing::TestParamInfo<StartTlsCase> &param) {
      return std::string(param.param.name);
    });

TEST(StartTlsRequired, ServerWithoutStartTlsFails549BeforeAuth) {
  NALVI_REQUIRE_PORT(port, "SMTP_PORT");
  CMEVRATASMTPConnection connection;
  connection.SetStartTls(CMEVRATASMTPConnection::StartTlsPolicy::Require);
  const Outcome o =
      Attempt([&] { connection.Connect("127.0.0.1", 2, "mevrata", "s3cret", port, false); });
  EXPECT_EQ(o.code, Msg(549)) << o.text;
  // The capabilities from the EHLO reply stay readable after the failure, showing the decision was
  // made on the EHLO offer.
  EXPECT_FALSE(connection.GetCapabilities().startTls);
  EXPECT_TRUE(connection.GetCapabilities().OffersAuth("login"));
  EXPECT_FALSE(connection.IsConnected());
}

// --- hostile replies: each gives an error of the table, within the time limit ---------------

struct HostileCase {
  const char *name;
  int auth;
  std::uint32_t expectedCode; // 0: the mail goes through
};

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, GivesAnErrorOfTheTable) {
  const HostileCase &c = GetParam();
  // Each case has its own scripted server, found through FAULT_<name>_PORT.
  const int port = EnvPort((std::string("FAULT_") + c.name + "_PORT").c_str());
  if (port == 0) GTEST_SKIP() << "run through run_smtp_tests.py";
  CMEVRATASMTPConnection connection;
  connection.SetTimeout(1500);
  TestMail mail;
  mail.to = {"someone@fault.test"};
  const auto t0 = std::chrono::steady_clock::now();
  const Outcome o = Attempt([&] {
    connection.Connect("127.0.0.1", c.auth, "mevrata", "s3cret", port, false);
    connection.SendMail(mail);
    connection.Disconnect(true);
  });
  EXPECT_EQ(o.code, c.expectedCode) << o.text;
  if (c.expectedCode != 0) {
    // The error must be a table message, not a system or hexadecimal fallback.
    ASSERT_EQ(MailResultFacility(o.code), kFacilityInterface) << o.text;
    const char *text = MailMessageText(MailResultCode(o.code));
    ASSERT_NE(text, nullptr);
    // Comparing the first 12 characters ties the description to the table text even where "%1" was
    // replaced.
    EXPECT_EQ(o.text.substr(0, 12), std::string(text).substr(0, 12)) << o.text;
  }
  // Bounded: at most one time-out for the reply and one for QUIT.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(3000 + 1500));
  // Closes anything a failure left open; a refused RCPT, for example, leaves the session
  // connected.
  connection.Disconnect(false);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, Hostile,
    ::testing::Values(
        HostileCase{"BARE_GREETING", 0, 0}, HostileCase{"EMPTY_GREETING", 0, Msg(550)},
        HostileCase{"SHORT_GREETING", 0, Msg(550)}, HostileCase{"CUT_CONTINUATION", 0, Msg(550)},
        HostileCase{"WRONG_CONTINUATION", 0, Msg(512)},
        HostileCase{"GARBAGE_GREETING", 0, Msg(550)}, HostileCase{"EHLO_CLOSED", 2, Msg(516)},
        HostileCase{"STARTTLS_REFUSED", 2, Msg(548)},
        HostileCase{"STARTTLS_NO_HANDSHAKE", 2, Msg(550)},
        HostileCase{"LOGIN_BARE_334", 2, Msg(526)}, HostileCase{"LOGIN_EMPTY_334", 2, Msg(526)},
        HostileCase{"PLAIN_BARE_334", 3, Msg(534)}, HostileCase{"CRAM_BARE_334", 1, Msg(536)},
        HostileCase{"CRAM_CLOSED", 1, Msg(535)}, HostileCase{"MAIL_CLOSED", 0, Msg(519)},
        HostileCase{"RCPT_GARBAGE", 0, Msg(524)}, HostileCase{"DATA_CLOSED", 0, Msg(520)},
        HostileCase{"LONG_LINE_REPLY", 0, 0}),
    [](const ::testing::TestParamInfo<HostileCase> &param) {
      return std::string(param.param.name);
    });

// --- text that would smuggle a command is refused before anything is sent ------------------

TEST(Injection, LineBreakInAnAddressIsRefusedWithNothingSent) {
  NALVI_REQUIRE_PORT(port, "FAULT_INJECTION_PORT");
  CMEVRATASMTPConnection c;
  c.Connect("127.0.0.1", 0, "", "", port);
  // The explicit length 9 keeps the embedded NUL in the third address.
  const std::string injected[] = {"x@y>\r\nRCPT TO:<evil@z", "x@y\nevil@z",
                                  std::string("x@y\0evil", 9), "evil@z> <x@y"};
  for (const std::string &to : injected) {
    TestMail mail;
    mail.to = {to};
    const Outcome o = Attempt([&] { c.SendMail(mail); });
    EXPECT_EQ(o.code, Msg(551)) << o.text;
    EXPECT_EQ(o.text.rfind("Invalid character", 0), 0u) << o.text;
  }
  c.Disconnect(true);
  const std::string log = FaultLog("INJECTION");
  // Neither MAIL FROM nor any part of an injected address reached the server, so the check runs
  // before the envelope is sent.
  EXPECT_EQ(log.find("MAIL FROM"), std::string::npos) << log;
  EXPECT_EQ(log.find("evil"), std::string::npos) << log;
}

TEST(Injection, LineBreakInTheUserNameOrEhloNameIsRefusedBeforeConnecting) {
  struct Case {
    std::string helo, user, password;
  } cases[] = {{"auto", "me\r\nQUIT", "p"},
               {"host\r\nMAIL FROM:<a@b>", "me", "p"},
               {"auto", "me", std::string("p\0w", 3)}};
  for (const Case &k : cases) {
    CMEVRATASMTPConnection c;
    c.SetHeloHostName(k.helo);
    // Port 9 of 127.0.0.2: nothing listens there; the refusal comes before any connection.
    const Outcome o = Attempt([&] { c.Connect("127.0.0.2", 2, k.user, k.password, 9); });
    EXPECT_EQ(o.code, Msg(551)) << o.text;
    EXPECT_FALSE(c.IsConnected());
  }
}

TEST(Injection, LineBreakInADisplayNameIsRefused) {
  CMEVRATASMTPMessage m;
  m.SetFrom(CMEVRATASMTPAddress(u"Me", u"me@example.test"));
  m.AddRecipient(CMEVRATASMTPAddress(u"A\r\nBcc: evil@z", u"a@example.test"), RecipientType::To);
  CMEVRATASMTPConnection c; // not connected: the check comes first
  const Outcome o = Attempt([&] { c.SendMail(m); });
  EXPECT_EQ(o.code, Msg(551)) << o.text;
  // The last response holds the offending header line with CR and LF written as the visible
  // escapes \r and \n.
  EXPECT_NE(o.lastResponse.find("To: A\\r\\nBcc"), std::string::npos) << o.lastResponse;
}

} // namespace
} // namespace nalvi::mail
