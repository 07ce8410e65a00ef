// The session's parts that need no server: reply assembly, challenge decoding, HMAC-MD5 and the
// authentication responses, the exception's codes and texts.
#include "mail/transport/net/wsocket.h"
#include "mail/transport/smtp/reply_buffer.h"
#include "mail/transport/smtp/smtp_auth.h"
#include "mail/transport/smtp/smtp_connection.h"
#include "mail/transport/smtp_exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace nalvi::mail {
namespace {

// Outcome of one feeding: the state from the last Commit, the buffer's text and its parsed reply
// code.
struct Fed {
  ReplyBuffer::State state;
  std::string text;
  int code;
};

// Copies each piece into the buffer's free space and commits it. It returns at the first state
// other than Incomplete, so no bytes after a finished reply are fed. With no pieces, it reports
// Incomplete and the empty buffer's text.
Fed Feed(const std::vector<std::string> &pieces) {
  ReplyBuffer r;
  ReplyBuffer::State state = ReplyBuffer::State::Incomplete;
  for (const std::string &piece : pieces) {
    std::size_t done = 0;
    while (done < piece.size()) {
      // Bounded by room(), so a piece larger than the free space is split across several Commit
      // calls instead of overrunning space().
      const std::size_t n = std::min(r.room(), piece.size() - done);
      std::memcpy(r.space(), piece.data() + done, n);
      done += n;
      state = r.Commit(n);
      if (state != ReplyBuffer::State::Incomplete) return {state, r.Text(), r.code()};
    }
  }
  return {state, r.Text(), r.code()};
}

TEST(ReplyBuffer, CompletesOnTheLastLineOnly) {
  using S = ReplyBuffer::State;
  struct Case {
    std::vector<std::string> pieces;
    S state;
    std::string text;
    int code;
  };
  // A continuation line of 5006 bytes (4 + 5000 + 2). It must not finish the reply and must stay
  // whole in the final text.
  const std::string longLine = "250-" + std::string(5000, 'x') + "\r\n";
  // A complete reply's text drops its last CRLF, while an incomplete one keeps every byte. The
  // code stays 0 unless the reply is complete and begins with digits. "abc def" completes with
  // code 0, but "ok" is too short to end a reply.
  for (const Case &c : std::vector<Case>{
           {{"220 ready\r\n"}, S::Complete, "220 ready", 220},
           {{"220-a\r\n220 b\r\n"}, S::Complete, "220-a\r\n220 b", 220},
           {{"22", "0-a\r", "\n220", " b\r\n"}, S::Complete, "220-a\r\n220 b", 220},
           {{longLine, "250 end\r\n"}, S::Complete, longLine + "250 end", 250},
           {{"250\r\n"}, S::Complete, "250", 250}, // a code with no text
           {{"220-a\r\n"}, S::Incomplete, "220-a\r\n", 0},
           {{"220 no line end"}, S::Incomplete, "220 no line end", 0},
           {{"ok\r\n"}, S::Incomplete, "ok\r\n", 0},
           {{"abc def\r\n"}, S::Complete, "abc def", 0}, // not a number: no code
       }) {
    const Fed f = Feed(c.pieces);
    // Only the first 40 characters of the expected text are printed, which keeps the long-line
    // case readable.
    EXPECT_EQ(f.state, c.state) << c.text.substr(0, 40);
    EXPECT_EQ(f.text, c.text);
    EXPECT_EQ(f.code, c.code);
  }
}

// A reply whose lines all continue never completes. The 4 MiB cap ends the loop even if TooLong
// never comes.
TEST(ReplyBuffer, EndlessReplyStopsAtOneMiB) {
  ReplyBuffer r;
  // Each line is 102 bytes (4 + 96 + 2).
  const std::string line = "220-" + std::string(96, 'z') + "\r\n";
  ReplyBuffer::State state = ReplyBuffer::State::Incomplete;
  std::size_t fed = 0;
  std::size_t offset = 0;
  while (state == ReplyBuffer::State::Incomplete && fed < 4u * 1024 * 1024) {
    const std::size_t n = std::min(r.room(), line.size() - offset);
    std::memcpy(r.space(), line.data() + offset, n);
    // The offset wraps modulo the line size, so a line cut by a small room() continues in the next
    // commit.
    offset = (offset + n) % line.size();
    fed += n;
    state = r.Commit(n);
  }
  EXPECT_EQ(state, ReplyBuffer::State::TooLong);
  EXPECT_EQ(r.Text().size(), ReplyBuffer::kMaxReply);
}

TEST(Auth, Base64ChallengesDecodeSkippingForeignCharacters) {
  EXPECT_EQ(DecodeChallenge("VXNlcm5hbWU6"), "Username:");
  // CR, LF and spaces are not in the alphabet and are skipped.
  EXPECT_EQ(DecodeChallenge("UGFz\r\nc3dv cmQ6"), "Password:");
  EXPECT_EQ(DecodeChallenge("YQ=="), "a");
  EXPECT_EQ(DecodeChallenge("YWI="), "ab");
  EXPECT_EQ(DecodeChallenge("Y"), ""); // whole bytes only
  EXPECT_EQ(DecodeChallenge(""), "");
  // NUL and 0xFF bytes come back unchanged, so the result is built with an explicit length of 4.
  EXPECT_EQ(DecodeChallenge("AP8A/w=="), std::string("\0\xff\0\xff", 4));
}

// Lowercase hex, high nibble first, so digests compare directly with published vector strings.
std::string Hex(const Md5Digest &d) {
  static const char *k = "0123456789abcdef";
  std::string s;
  for (auto b : d) {
    s += k[b >> 4];
    s += k[b & 15];
  }
  return s;
}

TEST(Auth, HmacMd5MatchesPublishedVectors) {
  // RFC 2202, test cases 1, 2 and 6 (a key longer than the block).
  EXPECT_EQ(Hex(HmacMd5(std::string(16, '\x0b'), "Hi There")), "9294727a3638bb1c13f48ef8158bfc9d");
  EXPECT_EQ(Hex(HmacMd5("Jefe", "what do ya want for nothing?")),
            "750c783e6ab0b503eaa86e310a5db738");
  // An 80-byte key is longer than MD5's 64-byte block, so HmacMd5 must hash the key before use.
  EXPECT_EQ(Hex(HmacMd5(std::string(80, '\xaa'),
                        "Test Using Larger Than Block-Size Key - Hash Key First")),
            "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd");
}

TEST(Auth, CramMd5AndPlainResponses) {
  // RFC 2195's example exchange.
  EXPECT_EQ(
      CramMd5Response("tim", "tanstaaftanstaaf", "<1896.697170952@postoffice.reston.mci.net>"),
      "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw");
  // RFC 4616: NUL, user name, NUL, password.
  EXPECT_EQ(PlainResponse("tim", "tanstaaftanstaaf"), "AHRpbQB0YW5zdGFhZnRhbnN0YWFm");
  // Comparison ignores case but not length: "username" differs from "username:".
  EXPECT_TRUE(EqualsIgnoreCase("Username:", "username:"));
  EXPECT_TRUE(EqualsIgnoreCase("PASSWORD:", "password:"));
  EXPECT_FALSE(EqualsIgnoreCase("username", "username:"));
  using namespace std::string_literals;
  // The second argument selects the password prompt. User-name prompts match with or without a
  // colon, in any case, as "User Name" and with a trailing NUL.
  for (const std::string &prompt :
       {"Username:"s, "USERNAME:"s, "username:"s, "User Name"s, "User Name\0"s})
    EXPECT_TRUE(IsLoginPrompt(prompt, false)) << prompt;
  EXPECT_TRUE(IsLoginPrompt(std::string("Password\0", 9), true));
  EXPECT_TRUE(IsLoginPrompt("password:", true));
  // The flag picks which prompt is accepted, so the other one is rejected.
  EXPECT_FALSE(IsLoginPrompt("Password:", false));
  EXPECT_FALSE(IsLoginPrompt("Username:", true));
  EXPECT_FALSE(IsLoginPrompt("Name:", false));
}

TEST(Exception, CodesAndTexts) {
  const CMEVRATASMTPException e(MailMessage::UnexpectedEhloResponse, u"502 no");
  // 0x80040204 is the failure bit, facility 4 shifted left by 16, and 516 (0x204).
  EXPECT_EQ(e.Code(), 0x80040204u);
  EXPECT_EQ(e.Describe(), "Unexpected EHLO response, Last Response: 502 no");
  EXPECT_EQ(e.GetErrorMessage(), u"Unexpected EHLO response, Last Response: 502 no");
  char16_t small[11];
  // Eleven units hold ten characters plus the terminator, so the text is cut to "Unexpected".
  ASSERT_TRUE(e.GetErrorMessage(small, 11));
  EXPECT_EQ(std::u16string(small), u"Unexpected");
  EXPECT_EQ(CMEVRATASMTPException(MailMessage::FailedBodyPartFooter).Describe(),
            "Failed to ger footer of body part");
  // The last response follows "Details:" verbatim, CRLF included.
  EXPECT_EQ(CMEVRATASMTPException(MailMessage::FailedSslConnect, u"x:y\r\n").Describe(),
            "Failed to connect via SSL: Details:x:y\r\n");
  // A reply's bytes survive the round trip through the UTF-16 last response.
  const std::string bytes = "550 \xe9\xff\x01";
  EXPECT_EQ(NarrowBytes(WidenBytes(bytes)), bytes);

  const auto s = CMEVRATASMTPException::FromSystemError(10060);
  // 10060 is 0x274C; with facility 7 this gives 0x8007274C.
  EXPECT_EQ(s.Code(), 0x8007274Cu);
  EXPECT_EQ(MailResultFacility(s.Code()), 7u);
  EXPECT_TRUE(s.LastResponse().empty());
  EXPECT_FALSE(s.Describe().empty());
  // With facility 7 the description is the socket text alone, with no "Last Response" part.
  EXPECT_EQ(s.Describe(), CWSocketException(10060).Text()); // the system's text for 10060
  EXPECT_EQ(s.Describe().find("Last Response"), std::string::npos);
  // A complete system result such as out of memory also gets a description.
  EXPECT_FALSE(CMEVRATASMTPException(kMailOutOfMemory).Describe().empty());
}

TEST(Capabilities, ParsedOnceFromTheEhloReply) {
  // The first line is the greeting and is skipped. Keywords match in any case. AUTH mechanisms
  // from both "AUTH " and "AUTH=" lines are uppercased and listed once each, so LOGIN appears a
  // single time.
  const SmtpCapabilities caps = SmtpCapabilities::Parse(
      "250-mail.example.test greets you STARTTLS\r\n250-pipelining\r\n250-SIZE 35882577\r\n"
      "250-8BITMIME\r\n250-AUTH LOGIN plain CRAM-MD5\r\n250-AUTH=LOGIN XOAUTH2\r\n"
      "250-x\r\n250 SMTPUTF8");
  EXPECT_TRUE(caps.startTls == false); // the greeting line names no capability
  EXPECT_TRUE(caps.pipelining);
  EXPECT_TRUE(caps.sizeOffered);
  EXPECT_EQ(caps.maxSize, 35882577u);
  EXPECT_TRUE(caps.eightBitMime);
  EXPECT_TRUE(caps.smtpUtf8);
  EXPECT_EQ(caps.authMechanisms,
            (std::vector<std::string>{"LOGIN", "PLAIN", "CRAM-MD5", "XOAUTH2"}));
  EXPECT_TRUE(caps.OffersAuth("cram-md5"));
  EXPECT_FALSE(caps.OffersAuth("NTLM"));

  // The final line of a two-line reply counts, in lowercase too.
  EXPECT_TRUE(SmtpCapabilities::Parse("250-a\r\n250 starttls").startTls);
  // Malformed and empty replies give nothing, and no failure.
  for (const char *reply : {"", "250", "250 only a greeting", "250-\r\n2\r\n\r\n250-AUTH",
                            "250-x\r\n250 SIZE 99999999999999999999999999"}) {
    // This includes a SIZE value too large for any integer; parsing must still return without
    // failing.
    const SmtpCapabilities c = SmtpCapabilities::Parse(reply);
    EXPECT_FALSE(c.startTls) << reply;
    EXPECT_TRUE(c.authMechanisms.empty()) << reply;
  }
}

// The newest table entries, 548 to 552.
TEST(Exception, NewMessagesOfTheTable) {
  struct Case {
    MailMessage message;
    const char *text;
  } cases[] = {
      {MailMessage::UnexpectedStartTlsResponse, "Unexpected STARTTLS response, Last Response: x"},
      {MailMessage::TimedOut,
       "Timed out: the server did not answer within the time limit, Last Response: x"},
      {MailMessage::Cancelled, "Sending was cancelled"},
  };
  // Cancelled has no "%1", so the last response "x" does not appear in its text.
  for (const Case &c : cases)
    EXPECT_EQ(CMEVRATASMTPException(c.message, u"x").Describe(), c.text);
}

} // namespace
} // namespace nalvi::mail
