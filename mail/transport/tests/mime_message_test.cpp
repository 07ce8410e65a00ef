/*
 * Exercises the mail message builder end to end: address parsing and rendering, header assembly,
 * MIME part trees, body encodings, attachment streaming and the error raised for attachments that
 * cannot be sent. The fixture replaces the platform hooks with fixed ones. Boundaries and
 * Message-IDs come from a counter, and the Date line never changes, so tests can compare exact
 * bytes. Each test builds its own parts, messages and readers, then checks headers, bodies,
 * footers and CMimeMessageReader output against literal strings. Tests declared with TEST rather
 * than TEST_F do not install the fixture's hooks.
 */
#include "mail/transport/mime_message.h"
#include "mail/transport/smtp_exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace nalvi::mail;
namespace fs = std::filesystem;

namespace {

// Tamil text of seven UTF-16 code units, none of which Windows-1252 can hold; it is used wherever
// a name, subject or body must leave ASCII.
const std::u16string kVanakkam = u"\u0BB5\u0BA3\u0B95\u0BCD\u0B95\u0BAE\u0BCD";
// The UTF-8 bytes of kVanakkam written as quoted-printable escapes, reused inside encoded words
// and quoted-printable bodies.
const std::string kVanakkamQ = "=E0=AE=B5=E0=AE=A3=E0=AE=95=E0=AF=8D=E0=AE=95=E0=AE=AE=E0=AF=8D";

// Builds a UUID-shaped string ending in n. For example, Boundary(4) gives
// 00000000-0000-4000-8000-000000000004. Only n from 0 to 9 keeps that last character a digit.
std::string Boundary(int n) {
  return "00000000-0000-4000-8000-" + std::string(11, '0') + char('0' + n);
}

// Fixed boundaries (numbered in order of creation), a fixed date in a zone 5:30 east of UTC,
// Windows-1252 as the ANSI code page, and a scratch folder for attachments.
class MimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Pre-increment makes the first identifier drawn in a test Boundary(1). New body parts and
    // Message-IDs draw from this counter, so expected boundaries and IDs depend on the order in
    // which objects are built.
    MimePlatform().newUuid = [this] { return Boundary(++m_uuids); };
    // Characters outside Windows-1252 come back as '?', which the plain-body test relies on.
    MimePlatform().toAnsi = [](std::u16string_view text) { return ToWindows1252(text); };
    MimePlatform().localTime = [] {
      MimeLocalTime t;
      t.year = 2026;
      t.month = 12;
      t.day = 12;
      t.dayOfWeek = 6;
      t.hour = 13;
      t.minute = 52;
      t.second = 16;
      // 330 minutes renders as +0530 in the Date line, and dayOfWeek 6 renders as Sat.
      t.utcOffsetMinutes = 330;
      return t;
    };
    // A random number plus the test name keeps repeated or parallel runs from sharing a folder.
    m_dir = fs::temp_directory_path() /
            ("nalvi-mime-" + std::to_string(std::random_device{}()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    // The error_code overload keeps TearDown from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  std::u16string WriteFile(const std::string &name, const std::string &content) {
    const fs::path path = m_dir / name;
    // Binary mode writes the bytes as given, with no newline translation. The stream is a
    // temporary that closes at the end of the statement, so the file is complete before the path
    // is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.u16string();
  }

  CScopedMimePlatform m_restore;
  int m_uuids = 0;
  fs::path m_dir;
};

// The header of `message` without its Date line, which every test fixes anyway.
bool HasLine(const std::string &text, const std::string &line) {
  // Plain substring search: the needle may span several CRLF lines and is not anchored to a line
  // start.
  return text.find(line) != std::string::npos;
}

} // namespace

TEST(Mailbox, ParsesTheThreeForms) {
  struct Case {
    std::u16string text, name, email;
  } cases[] = {
      {u"Kumar Raja <kumar@example.com>", u"Kumar Raja", u"kumar@example.com"},
      {u"  kumar@example.com (Kumar Raja) ", u"Kumar Raja", u"kumar@example.com"},
      {u"kumar@example.com ( Kumar )", u"Kumar", u"kumar@example.com"},
      {u"\tkumar@example.com\r\n", u"", u"kumar@example.com"},
      {u"<>", u"", u"<>"},
      {u"()", u"", u"()"},
      {u"<k@example.com>", u"", u"k@example.com"},
      {u"", u"", u""},
  };
  // Surrounding spaces, tabs, CRLF and spaces inside the parentheses are trimmed. "<>" and "()"
  // with nothing inside stay as the email text. Empty input yields empty fields.
  for (const auto &c : cases) {
    const CMEVRATASMTPAddress a = CMEVRATASMTPAddress::Parse(c.text);
    EXPECT_EQ(a.name, c.name);
    EXPECT_EQ(a.email, c.email);
  }
}

TEST_F(MimeTest, RecipientListsSkipEmptyEntries) {
  CMEVRATASMTPMessage message;
  // Both ';' and ',' separate entries. The blanks in ";;", in " ; " and after the trailing comma
  // are dropped, leaving two recipients.
  EXPECT_TRUE(
      message.AddMultipleRecipients(u"a@example.com;; ; Bee <b@example.com>,", RecipientType::To));
  ASSERT_EQ(message.GetNumberOfRecipients(RecipientType::To), 2u);
  EXPECT_EQ(message.GetRecipient(0, RecipientType::To).email, u"a@example.com");
  EXPECT_EQ(message.GetRecipient(1, RecipientType::To).name, u"Bee");
  // A list of only separators and whitespace adds nothing and returns false.
  EXPECT_FALSE(message.AddMultipleRecipients(u" , ;", RecipientType::Cc));
  EXPECT_EQ(message.GetNumberOfRecipients(RecipientType::Cc), 0u);
}

TEST_F(MimeTest, AddressRendering) {
  CMEVRATASMTPAddress plain(u"", u"k@example.com");
  // The first argument controls whether non-ASCII names become encoded words; the second names the
  // charset used for them.
  EXPECT_EQ(plain.GetRegularFormat(true, u"utf-8"), "k@example.com");
  CMEVRATASMTPAddress named(u"Kumar", u"k@example.com");
  EXPECT_EQ(named.GetRegularFormat(true, u"utf-8"), "Kumar <k@example.com>");
  CMEVRATASMTPAddress tamil(kVanakkam, u"k@example.com");
  EXPECT_EQ(tamil.GetRegularFormat(true, u"utf-8"),
            "=?utf-8?q?" + kVanakkamQ + "?= <k@example.com>");
  CMEVRATASMTPAddress latin(u"Ren\u00E9", u"r@example.com");
  // Specials in a name are quoted; without encoding a name beyond ASCII is quoted as well.
  CMEVRATASMTPAddress initials(u"J. R. Smith", u"j@example.com");
  // The dots in the name force it into double quotes.
  EXPECT_EQ(initials.GetRegularFormat(true, u"utf-8"), "\"J. R. Smith\" <j@example.com>");
  // With encoding off, the name is converted to the charset's bytes (0xE9 here) and quoted instead
  // of becoming an encoded word.
  EXPECT_EQ(latin.GetRegularFormat(false, u"iso-8859-1"), "\"Ren\xE9\" <r@example.com>");
}

TEST_F(MimeTest, HeaderOfPlainMessage) {
  CMEVRATASMTPMessage message;
  message.SetFrom(CMEVRATASMTPAddress(u"", u"me@example.com"));
  // Bcc entries and their parenthesised names are kept on the message but never written into the
  // header.
  message.AddMultipleRecipients(u"x@example.com (Ex), y@example.com", RecipientType::Bcc);
  message.SetSubject(u"Hi");
  message.SetPriority(CMEVRATASMTPMessage::HighPriority);
  message.AddCustomHeader(u"X-Test: 1");
  // Empty to list: the To line stands empty; no cc: no Cc line; bcc never appears.
  EXPECT_EQ(message.GetHeader(),
            "From: me@example.com\r\n"
            "To: \r\n"
            "Subject: Hi\r\n"
            "X-Mailer: CMEVRATASMTPConnection v2.61\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain;\r\n"
            "\tcharset=iso-8859-1\r\n"
            "Content-Transfer-Encoding: 7bit\r\n"
            "Date: Sat, 12 Dec 2026 13:52:16 +0530\r\n"
            "Message-ID: <00000000-0000-4000-8000-000000000002@example.com>\r\n"
            "X-Priority: 1\r\n"
            "X-Test: 1\r\n");
}

TEST_F(MimeTest, HeaderLinesByField) {
  CMEVRATASMTPMessage message;
  message.SetCharset(u"utf-8");
  message.SetFrom(CMEVRATASMTPAddress(kVanakkam, u"me@example.com"));
  message.SetReplyTo(CMEVRATASMTPAddress(u"Me", u"me@example.com"));
  message.AddMultipleRecipients(u"a@example.com, B <b@example.com>", RecipientType::To);
  message.AddMultipleRecipients(u"c@example.com", RecipientType::Cc);
  message.SetXMailer(u"");
  // 150 characters with no space offer no folding point.
  const std::u16string subject(150, u's');
  message.SetSubject(subject);
  const std::string header = message.GetHeader();
  // A line that would pass 78 characters is folded: in an address header also after its name.
  EXPECT_TRUE(HasLine(header, "From:\r\n =?utf-8?q?" + kVanakkamQ + "?=\r\n <me@example.com>\r\n"))
      << header;
  // Addresses are joined by a comma with no following space.
  EXPECT_TRUE(HasLine(header, "\r\nTo: a@example.com,B <b@example.com>\r\nCc: c@example.com\r\n"));
  // A subject of 150 characters without spaces cannot be folded: it stays whole.
  EXPECT_TRUE(HasLine(header, "\r\nSubject: " + std::string(150, 's') + "\r\nMIME-Version:"));
  EXPECT_TRUE(HasLine(header, "Reply-To: Me <me@example.com>\r\n"));
  EXPECT_FALSE(HasLine(header, "X-Mailer"));
  // Text without attachments is a MIME message with a transfer encoding.
  EXPECT_TRUE(HasLine(header, "MIME-Version: 1.0\r\n"));
  EXPECT_TRUE(HasLine(header, "Content-Transfer-Encoding: 7bit\r\n"));
  EXPECT_TRUE(HasLine(header, "Message-ID: <"));
  EXPECT_TRUE(HasLine(header, "@example.com>\r\n"));
  // Until SetPriority is called, no X-Priority line appears.
  EXPECT_FALSE(HasLine(header, "X-Priority"));

  // LowPriority maps to 5 and NormalPriority to 3; HighPriority, tested earlier, maps to 1.
  struct Priority {
    CMEVRATASMTPMessage::Priority priority;
    const char *line;
  } priorities[] = {{CMEVRATASMTPMessage::LowPriority, "X-Priority: 5\r\n"},
                    {CMEVRATASMTPMessage::NormalPriority, "X-Priority: 3\r\n"}};
  for (const auto &p : priorities) {
    message.SetPriority(p.priority);
    EXPECT_TRUE(HasLine(message.GetHeader(), p.line)) << p.line;
  }
}

// For -210 minutes the offset splits into 3 h 30 min and prints -0330. For -30 the minus sign
// stays even though the hour field is 00. For 765 it prints +1245. Day, hour, minute and second
// are zero-padded to two digits.
TEST(DateFormat, ZoneSignAndDigits) {
  struct Case {
    int offset;
    const char *zone;
  } cases[] = {{330, "+0530"}, {0, "+0000"},  {-300, "-0500"}, {-210, "-0330"},
               {-30, "-0030"}, {45, "+0045"}, {765, "+1245"}};
  for (const auto &c : cases) {
    MimeLocalTime t;
    t.year = 2027;
    t.month = 1;
    t.day = 3;
    t.dayOfWeek = 0;
    t.hour = 7;
    t.minute = 5;
    t.second = 9;
    t.utcOffsetMinutes = c.offset;
    EXPECT_EQ(CMEVRATASMTPMessage::FormatDate(t),
              std::string("Sun, 03 Jan 2027 07:05:09 ") + c.zone);
  }
}

TEST_F(MimeTest, PlainBodyNormalisedAndDotStuffed) {
  CMEVRATASMTPMessage message;
  message.SetCharset(u"UTF-8");
  // Bare CR, bare LF and CRLF all become CRLF. Any line starting with '.' gets a second dot,
  // including the line that holds only '.'.
  message.AddTextBody(u".one\rtwo\nthree\r\n.\r\n" + kVanakkam);
  // A lone text body keeps the message non-MIME, with no child parts.
  EXPECT_FALSE(message.IsMime());
  EXPECT_EQ(message.GetRootPart().GetNumberOfChildBodyParts(), 0u);
  // Tamil text travels quoted-printable.
  EXPECT_TRUE(message.PlainBodyNeedsQuotedPrintable());
  EXPECT_EQ(message.GetPlainBody(),
            "..one\r\ntwo\r\nthree\r\n..\r\n" + QuotedPrintableEncode(ToUtf8(kVanakkam)));
  EXPECT_TRUE(HasLine(message.GetHeader(), "Content-Transfer-Encoding: quoted-printable\r\n"));
  // In the message charset other than UTF-8 the text takes the ANSI code page.
  message.SetCharset(u"iso-8859-1");
  // Each of the seven Tamil code units becomes '?'. That is plain ASCII, so quoted-printable is no
  // longer needed.
  EXPECT_EQ(message.GetPlainBody(), "..one\r\ntwo\r\nthree\r\n..\r\n???????");
  EXPECT_FALSE(message.PlainBodyNeedsQuotedPrintable());
  const std::string all = CMimeMessageReader(message).ReadAll();
  // CMimeMessageReader emits the header, then a blank line, then the plain body.
  EXPECT_TRUE(HasLine(all, "7bit\r\nDate: Sat, 12 Dec 2026 13:52:16 +0530\r\nMessage-ID: <"));
  // With no From address the Message-ID ends in mevrata.invalid; the tests that set a From expect
  // the From's domain there instead.
  EXPECT_TRUE(all.ends_with("@mevrata.invalid>\r\n\r\n" + message.GetPlainBody())) << all;
}

TEST_F(MimeTest, SwitchingToMultipartMovesTheBody) {
  CMEVRATASMTPMessage message;
  message.SetCharset(u"utf-8");
  message.AddTextBody(u"body");
  CMEVRATASMTPBodyPart attachment;
  // The title is the file name after the last backslash, and the content type defaults to
  // application/octet-stream.
  attachment.SetAttachment(u"C:\\Mail\\files\\report.pdf");
  EXPECT_EQ(attachment.GetTitle(), u"report.pdf");
  EXPECT_EQ(attachment.GetContentType(), u"application/octet-stream");
  // Adding a part turns the message into multipart/mixed. The root gets preamble text, and the
  // earlier body becomes child 0, keeping the message charset.
  message.AddBodyPart(attachment);

  const CMEVRATASMTPBodyPart &root = message.GetRootPart();
  EXPECT_TRUE(message.IsMime());
  EXPECT_EQ(root.GetContentType(), u"multipart/mixed");
  EXPECT_EQ(root.GetText(), u"This is a multi-part message in MIME format");
  ASSERT_EQ(root.GetNumberOfChildBodyParts(), 2u);
  EXPECT_EQ(root.GetChildBodyPart(0).GetText(), u"body");
  EXPECT_EQ(root.GetChildBodyPart(0).GetCharset(), u"utf-8");
  // Children are owned copies whose parent pointer refers to the root.
  EXPECT_EQ(root.GetChildBodyPart(1).GetParentBodyPart(), &root);

  // Setting the body again changes the text part in place.
  message.AddTextBody(u"new");
  ASSERT_EQ(root.GetNumberOfChildBodyParts(), 2u);
  EXPECT_EQ(root.GetChildBodyPart(0).GetText(), u"new");

  // A body set after an attachment on a message without one comes after it.
  CMEVRATASMTPMessage late;
  late.AddBodyPart(attachment);
  EXPECT_EQ(late.GetRootPart().GetNumberOfChildBodyParts(), 1u);
  late.AddTextBody(u"text");
  ASSERT_EQ(late.GetRootPart().GetNumberOfChildBodyParts(), 2u);
  EXPECT_EQ(late.GetRootPart().GetChildBodyPart(1).GetText(), u"text");
  // late's root boundary is Boundary(4) because three identifiers were drawn before late was
  // constructed.
  EXPECT_TRUE(HasLine(late.GetHeader(), "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; "
                                        "boundary=\"" +
                                            Boundary(4) + "\"\r\n"));
}

TEST_F(MimeTest, CopiesAreDeepAndOwned) {
  CMEVRATASMTPBodyPart parent;
  CMEVRATASMTPBodyPart child;
  child.SetText(u"child");
  CMEVRATASMTPBodyPart grandChild;
  grandChild.SetContentID(u"<id@x>");
  child.AddChildBodyPart(grandChild);
  parent.AddChildBodyPart(child);

  // The copy keeps the original's boundary instead of drawing a new one, and it clones every
  // descendant.
  CMEVRATASMTPBodyPart copy(parent);
  EXPECT_EQ(copy.GetBoundary(), parent.GetBoundary());
  ASSERT_EQ(copy.GetNumberOfChildBodyParts(), 1u);
  CMEVRATASMTPBodyPart &copiedChild = copy.GetChildBodyPart(0);
  EXPECT_NE(&copiedChild, &parent.GetChildBodyPart(0));
  // Parent pointers are repointed into the new tree at every depth, not left aimed at the source.
  EXPECT_EQ(copiedChild.GetParentBodyPart(), &copy);
  EXPECT_EQ(copiedChild.GetChildBodyPart(0).GetParentBodyPart(), &copiedChild);
  EXPECT_EQ(copiedChild.GetChildBodyPart(0).GetContentID(), u"<id@x>");
  copiedChild.SetText(u"changed");
  EXPECT_EQ(parent.GetChildBodyPart(0).GetText(), u"child");

  // The content-type lookup ignores case, and it returns the child rather than copy itself.
  EXPECT_EQ(copy.FindFirstBodyPart(u"TEXT/PLAIN"), &copiedChild);
  EXPECT_EQ(copy.FindFirstBodyPart(u"image/png"), nullptr);
  // Removal is by index; afterwards copy has no children.
  copy.RemoveChildBodyPart(0);
  EXPECT_EQ(copy.GetNumberOfChildBodyParts(), 0u);
}

TEST_F(MimeTest, PartHeaders) {
  CMEVRATASMTPBodyPart root;
  CMEVRATASMTPBodyPart part;
  part.SetText(u"t");
  part.SetCharset(u"utf-8");
  part.SetContentBase(u"http://example.com/");
  part.SetContentID(u"<c@x>");
  part.SetContentLocation(u"here");
  root.AddChildBodyPart(part);
  const CMEVRATASMTPBodyPart &text = root.GetChildBodyPart(0);
  // root was the first part built in this test, so its boundary is Boundary(1). Each child header
  // opens with its parent's delimiter.
  const std::string b = Boundary(1);
  // The order is Content-Type, transfer encoding, then Content-Base, Content-ID and
  // Content-Location, and finally a blank line. Text defaults to quoted-printable.
  EXPECT_EQ(text.GetHeader(), "\r\n--" + b +
                                  "\r\nContent-Type: text/plain; charset=utf-8\r\n"
                                  "Content-Transfer-Encoding: quoted-printable\r\n"
                                  "Content-Base: http://example.com/\r\nContent-ID: <c@x>\r\n"
                                  "Content-Location: here\r\n\r\n");

  CMEVRATASMTPBodyPart base64;
  base64.SetBase64(true);
  CMEVRATASMTPBodyPart none;
  none.SetQuotedPrintable(false);
  CMEVRATASMTPBodyPart nested;
  nested.SetQuotedPrintable(false);
  nested.AddChildBodyPart(none);
  CMEVRATASMTPBodyPart attachment;
  attachment.SetAttachment(u"/tmp/a.bin");
  CMEVRATASMTPBodyPart nestedAttachment = attachment;
  nestedAttachment.AddChildBodyPart(none);
  root.AddChildBodyPart(base64);
  root.AddChildBodyPart(none);
  root.AddChildBodyPart(nested);
  root.AddChildBodyPart(attachment);
  root.AddChildBodyPart(nestedAttachment);
  // Parts with no charset set default to iso-8859-1.
  const std::string latin = "; charset=iso-8859-1";
  EXPECT_EQ(root.GetChildBodyPart(1).GetHeader(),
            "\r\n--" + b + "\r\nContent-Type: text/plain" + latin +
                "\r\nContent-Transfer-Encoding: base64\r\n\r\n");
  // With quoted-printable turned off, no Content-Transfer-Encoding line is written.
  EXPECT_EQ(root.GetChildBodyPart(2).GetHeader(),
            "\r\n--" + b + "\r\nContent-Type: text/plain" + latin + "\r\n\r\n");
  // A part that has children carries its own Boundary parameter on a folded continuation line.
  EXPECT_EQ(root.GetChildBodyPart(3).GetHeader(),
            "\r\n--" + b + "\r\nContent-Type: text/plain" + latin + ";\r\n Boundary=\"" +
                ToUtf8(root.GetChildBodyPart(3).GetBoundary()) + "\"\r\n\r\n");
  // Attachment headers begin with an extra CRLF before the delimiter. They take name and filename
  // from the last path component.
  EXPECT_EQ(root.GetChildBodyPart(4).GetHeader(),
            "\r\n\r\n--" + b +
                "\r\nContent-Type: application/octet-stream; name=\"a.bin\"\r\n"
                "Content-Transfer-Encoding: base64\r\n"
                "Content-Disposition: attachment; filename=\"a.bin\"\r\n\r\n");
  EXPECT_EQ(root.GetChildBodyPart(5).GetHeader(),
            "\r\n\r\n--" + b +
                "\r\nContent-Type: application/octet-stream; name=\"a.bin\";\r\n "
                "Boundary=\"" +
                ToUtf8(root.GetChildBodyPart(5).GetBoundary()) +
                "\"\r\nContent-Transfer-Encoding: base64\r\n"
                "Content-Disposition: attachment; filename=\"a.bin\"\r\n\r\n");
  // The footer closes the root boundary with a trailing "--" and no final CRLF.
  EXPECT_EQ(root.GetFooter(), "\r\n--" + b + "--");
}

TEST_F(MimeTest, TextBodiesByEncoding) {
  CMEVRATASMTPBodyPart part;
  part.SetText(std::u16string(100, u'x') + u"\r\n.\r\n." + u"\u00E9");
  // Quoted-printable breaks after 75 characters with "=" plus CRLF, keeping lines at 76. Passing
  // true doubles leading dots; passing false leaves them alone.
  EXPECT_EQ(part.GetBody(true),
            std::string(75, 'x') + "=\r\n" + std::string(25, 'x') + "\r\n..\r\n..=E9");
  EXPECT_EQ(part.GetBody(false),
            std::string(75, 'x') + "=\r\n" + std::string(25, 'x') + "\r\n.\r\n.=E9");
  part.SetQuotedPrintable(false);
  // Without quoted-printable, the text goes out as raw charset bytes, unwrapped but still
  // dot-stuffed when asked.
  EXPECT_EQ(part.GetBody(true), std::string(100, 'x') + "\r\n..\r\n..\xE9");
  part.SetBase64(true);
  part.SetText(u".ab");
  // Base64 output is not dot-stuffed: ".ab" encodes straight to LmFi.
  EXPECT_EQ(part.GetBody(true), "LmFi");
}

TEST_F(MimeTest, AttachmentBodies) {
  std::mt19937 random(3);
  // Two full chunks plus 1000 bytes force exactly three reads.
  std::string data(CMimeBodyReader::kChunkBytes * 2 + 1000, '\0');
  for (char &c : data)
    c = static_cast<char>(random() & 0xFF);
  CMEVRATASMTPBodyPart part;
  part.SetAttachment(WriteFile("data.bin", data));
  // Read a chunk at a time; each piece ends on a whole line except the last.
  CMimeBodyReader reader = part.OpenBody(true);
  std::string all;
  int pieces = 0;
  // Next returns an empty view at the end, which stops the loop; pieces counts only the non-empty
  // reads.
  for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next(), ++pieces)
    all += piece;
  EXPECT_EQ(pieces, 3);
  // The joined pieces equal a one-shot Base64Encode, so chunk edges do not alter the output.
  EXPECT_EQ(all, Base64Encode(data));

  CMEVRATASMTPBodyPart empty;
  empty.SetAttachment(WriteFile("empty.bin", ""));
  // An empty file yields an empty body, not an error.
  EXPECT_EQ(empty.GetBody(true), "");
}

TEST_F(MimeTest, AttachmentsThatCannotBeSentFailAsBody) {
  const std::u16string exact = WriteFile("exact.bin", "");
  // resize_file sets the size without writing content. Exactly 52428800 bytes is accepted under
  // the default limit, and one byte more is rejected.
  fs::resize_file(m_dir / "exact.bin", 52428800);
  const std::u16string over = WriteFile("over.bin", "");
  fs::resize_file(m_dir / "over.bin", 52428801);
  CMEVRATASMTPBodyPart fits;
  fits.SetAttachment(exact);
  EXPECT_NO_THROW(fits.OpenBody(true));

  struct Case {
    const char *name;
    std::u16string path;
    std::uint64_t limit;
  } cases[] = {
      {"52,428,801 bytes", over, CMEVRATASMTPBodyPart::kDefaultMaxAttachmentSize},
      {"missing", (m_dir / "missing.bin").u16string(),
       CMEVRATASMTPBodyPart::kDefaultMaxAttachmentSize},
      {"folder", m_dir.u16string(), CMEVRATASMTPBodyPart::kDefaultMaxAttachmentSize},
      {"over a lowered limit", WriteFile("small.bin", "12345"), 4},
  };
  // An oversize file, a missing file, a folder, and a file over a lowered limit all raise the same
  // code with an empty last response. The error comes when the body is opened.
  for (const auto &c : cases) {
    CMEVRATASMTPBodyPart part;
    part.SetAttachment(c.path);
    part.SetMaxAttachmentSize(c.limit);
    try {
      part.OpenBody(true);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const CMEVRATASMTPException &e) {
      EXPECT_EQ(e.Code(), 0x80040202u) << c.name;
      EXPECT_TRUE(e.LastResponse().empty());
    }
  }

  // The message stream stops at the failing part.
  CMEVRATASMTPMessage message;
  message.AddTextBody(u"text");
  // Blank list entries are skipped. The count is 1 even though that file is too large, because
  // size is checked only when its body is read.
  EXPECT_EQ(message.AddMultipleAttachments(u" , " + over + u";"), 1u);
  CMimeMessageReader reader(message);
  // The error surfaces from ReadAll when the reader reaches the attachment part.
  EXPECT_THROW(reader.ReadAll(), CMEVRATASMTPException);
}

TEST_F(MimeTest, WholeMessageExactBytes) {
  CMEVRATASMTPMessage message;
  message.SetCharset(u"utf-8");
  const CMEVRATASMTPAddress from(u"Kumar", u"kumar@example.com");
  message.SetFrom(from);
  message.SetReplyTo(from);
  message.AddMultipleRecipients(u"a@example.com, Valli <valli@example.org>", RecipientType::To);
  message.AddMultipleRecipients(u"hidden@example.net", RecipientType::Bcc);
  message.SetSubject(kVanakkam);
  message.AddTextBody(u"Hello\r\n.dot\n" + kVanakkam);
  // AddMultipleAttachments returns the number of files added.
  EXPECT_EQ(message.AddMultipleAttachments(WriteFile("hello.txt", "Hi!\n")), 1u);

  // The root is the first part created here, so Boundary(1) separates its children.
  const std::string b = Boundary(1);
  // Bcc never appears, and Reply-To follows Content-Type. The text part is CRLF-normalised and
  // dot-stuffed. SGkhCg== is the Base64 form of the four bytes "Hi!\n" written to hello.txt.
  const std::string expected =
      "From: Kumar <kumar@example.com>\r\n"
      "To: a@example.com,Valli <valli@example.org>\r\n"
      // Beside "Subject: " a word of 69 characters at most.
      "Subject: =?utf-8?q?=E0=AE=B5=E0=AE=A3=E0=AE=95=E0=AF=8D=E0=AE=95=E0=AE=AE?=\r\n"
      " =?utf-8?q?=E0=AF=8D?=\r\n"
      "X-Mailer: CMEVRATASMTPConnection v2.61\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"" +
      b +
      "\"\r\n"
      "Reply-To: Kumar <kumar@example.com>\r\n"
      "Date: Sat, 12 Dec 2026 13:52:16 +0530\r\n"
      "Message-ID: <00000000-0000-4000-8000-000000000004@example.com>\r\n"
      "\r\n"
      "This is a multi-part message in MIME format"
      "\r\n--" +
      b +
      "\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n"
      "\r\n"
      "Hello\r\n"
      "..dot\r\n" +
      kVanakkamQ + "\r\n\r\n--" + b +
      "\r\n"
      "Content-Type: application/octet-stream; name=\"hello.txt\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "Content-Disposition: attachment; filename=\"hello.txt\"\r\n"
      "\r\n"
      "SGkhCg=="
      "\r\n--" +
      b + "--";
  EXPECT_EQ(CMimeMessageReader(message).ReadAll(), expected);
}

TEST_F(MimeTest, OutOfMemoryRaisesTheMailException) {
  CMEVRATASMTPMessage message;
  // The hook is replaced after SetUp and still takes effect, because the date is read when
  // GetHeader builds the header.
  MimePlatform().localTime = []() -> MimeLocalTime { throw std::bad_alloc(); };
  try {
    (void)message.GetHeader();
    ADD_FAILURE() << "no failure";
  } catch (const CMEVRATASMTPException &e) {
    // A std::bad_alloc thrown inside header building surfaces as CMEVRATASMTPException carrying
    // kMailOutOfMemory.
    EXPECT_EQ(e.Code(), kMailOutOfMemory);
    EXPECT_TRUE(e.LastResponse().empty());
  }
}

TEST(PlatformHooks, UuidsAndLocalTimeOfThePlatform) {
  // Uses the platform's own hooks rather than the fixture's fixed ones.
  const CMimePlatform platform = DefaultMimePlatform();
  const std::string first = platform.newUuid();
  const std::string second = platform.newUuid();
  EXPECT_NE(first, second);
  for (const std::string &uuid : {first, second}) {
    ASSERT_EQ(uuid.size(), 36u) << uuid;
    for (std::size_t i = 0; i < uuid.size(); ++i) {
      // Positions 8, 13, 18 and 23 are the dashes of the 8-4-4-4-12 layout; every other character
      // must be lowercase hex.
      if (i == 8 || i == 13 || i == 18 || i == 23) {
        EXPECT_EQ(uuid[i], '-') << uuid;
      } else {
        EXPECT_TRUE((uuid[i] >= '0' && uuid[i] <= '9') || (uuid[i] >= 'a' && uuid[i] <= 'f'))
            << uuid;
      }
    }
  }
  // A new part takes a fresh boundary.
  EXPECT_NE(CMEVRATASMTPBodyPart().GetBoundary(), CMEVRATASMTPBodyPart().GetBoundary());

  const MimeLocalTime now = platform.localTime();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.dayOfWeek >= 0 && now.dayOfWeek <= 6);
  // The absolute offset must be at most 14 hours, which is 840 minutes.
  EXPECT_LE(now.utcOffsetMinutes < 0 ? -now.utcOffsetMinutes : now.utcOffsetMinutes, 14 * 60);
}
